// The screen picture: the save dialog's record, F6 in the check view writing the presented silhouette
// as a 1023x1023 BMP through the kit's in-window dialog typed at by scripted keys, "Canceled" after Esc,
// and "DATA SAVE OK" whatever the kit's save gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/headless.h"
#include "testmode/views.h"
#include "tests/support/bmp.h"
#include "pictures.h"
#include "test_keys_fixture.h"

namespace {

using testkeys::TestKeys;

// A test fixture that starts in the check view on page 0, so F6 saves the screen.
class ScreenSave : public TestKeys {
protected:
    void SetUp() override {
        TestKeys::SetUp();
        game_settings.disp_mode = 2;
        game_settings.disp_page = 0;
    }
    // The check view's page 0 presented, as the frame before F6 leaves it.
    static std::vector<uint32_t> present_check_page() {
        kit_set_background_color(0, 0, 0);
        draw_check_view();
        return present();
    }
    // Key presses, each down for one flip, starting two flips after the dialog opens.
    static void type_into_next_dialog(std::initializer_list<int> keys) {
        int flip = headless::flip_count() + 2;
        for (int code : keys) {
            headless::push_event({flip, headless::Event::key_down, code, 0});
            headless::push_event({flip + 1, headless::Event::key_up, code, 0});
            flip += 2;
        }
    }
    // Draws the message and returns the frame, giving the expected image to compare with the frame
    // left after F6.
    static std::vector<uint32_t> message_frame(const char* text) {
        disp_message(text);
        return headless::last_frame();
    }
};

TEST_F(ScreenSave, PassesTheSaveRecordOpeningInUserStage) {
    testkeys::shot_dialog.answer = 0;
    // "stale" is written into the buffer so the test can show it is emptied before the dialog
    // opens.
    std::strcpy(file_buffers.file_name, "stale");
    screen_save();
    const testkeys::Dialog& d = testkeys::shot_dialog;
    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(d.record.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(d.record.hwndOwner, nullptr);
    // The length is given explicitly because the filter contains null characters, and a plain
    // std::string would stop at the first one.
    EXPECT_EQ(d.filter, std::string("bmpファイル (*.bmp)\0*.bmp\0\0", sizeof("bmpファイル (*.bmp)\0*.bmp\0\0") - 1));
    EXPECT_EQ(d.record.lpstrFile, file_buffers.file_name);
    EXPECT_EQ(file_buffers.file_name[0], '\0') << "emptied before the dialog";
    EXPECT_EQ(d.record.nMaxFile, 264u);
    EXPECT_EQ(d.record.lpstrInitialDir, file_buffers.file_dir);
    EXPECT_EQ(d.initial_dir, std::string(file_buffers.current_dir) + "\\user_stage");
    EXPECT_EQ(d.title, "保存するステージファイルを選択してください");
    EXPECT_EQ(d.record.Flags, 0x000Au);
    EXPECT_EQ(d.def_ext, "bmp");
    EXPECT_EQ(d.record.nFilterIndex, 0u);

    // A start folder too long for the bound: the dialog opens without one.
    std::memset(file_buffers.current_dir, 'a', 255);
    file_buffers.current_dir[255] = '\0';
    screen_save();
    EXPECT_EQ(testkeys::shot_dialog.initial_dir, "");
}

TEST_F(ScreenSave, F6InTheCheckViewSavesThePresentedSilhouetteThroughTheKitsDialog) {
    // Puts back GetSaveFileNameA in place of the recorder, so the scripted keys type into the
    // kit's own dialog.
    screen_save_dialog = GetSaveFileNameA;
    const std::vector<uint32_t> shown = present_check_page();
    type_into_next_dialog({kit_key::s, kit_key::i, kit_key::l, kit_key::enter});
    const uint32_t before = headless::clock_ms();
    press({kit_key::f6});
    // The result message stays up for at least 2000 ms of the headless clock.
    EXPECT_GE(headless::clock_ms() - before, 2000u);
    EXPECT_TRUE(headless::last_frame() == message_frame("DATA SAVE OK"));

    const support::Bmp bmp = support::read_bmp(dir_ / "user_stage/sil.bmp");
    ASSERT_EQ(bmp.w, 1023);
    ASSERT_EQ(bmp.h, 1023);
    int wrong = 0;
    for (int y = 0; y < 1023; ++y)
        for (int x = 0; x < 1023; ++x) {
            const uint32_t p = bmp.at(x, y);
            // Each pixel must match the reference silhouette and also the presented frame with its
            // top byte masked off. Only the first five mismatches are reported.
            if ((p != testpics::silhouette(x, y) || p != (shown[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF)) &&
                ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p;
        }
    EXPECT_EQ(wrong, 0);
    // The dialog wrote the full path into file_name, with backslashes.
    EXPECT_EQ(file_buffers.file_name, dir_.path().string() + "\\user_stage\\sil.bmp");
}

TEST_F(ScreenSave, EscapeInTheDialogShowsCanceledAndWritesNothing) {
    screen_save_dialog = GetSaveFileNameA;
    present_check_page();
    // The x typed before Esc shows that a partly typed name is discarded, and user_stage stays
    // empty.
    type_into_next_dialog({kit_key::x, kit_key::escape});
    const uint32_t before = headless::clock_ms();
    press({kit_key::f6});
    EXPECT_GE(headless::clock_ms() - before, 2000u);
    EXPECT_TRUE(headless::last_frame() == message_frame("Canceled"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "user_stage"));
}

TEST_F(ScreenSave, AFailedSaveStillReportsDataSaveOk) {
    testkeys::shot_dialog.answer = 1;
    // The folder does not exist, so the write cannot succeed. The message is still "DATA SAVE OK"
    // and the folder is not created.
    testkeys::shot_dialog.path = "no_such_folder\\shot.bmp";
    present_check_page();
    press({kit_key::f6});
    EXPECT_TRUE(headless::last_frame() == message_frame("DATA SAVE OK"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no_such_folder"));
}

}  // namespace
