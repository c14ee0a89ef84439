// The two views in the running game on the headless host with the program's own files: what each page
// of the editor and check views shows, the silhouette page alone, the game going on underneath every
// page, what stands still off the editor's first page, and the lower frame's fatal error.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "platform/headless.h"
#include "shell/assets.h"
#include "shell/game_main.h"
#include "tests/support/headless_kit.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;

// A view as a pair of settings: mode 1 is the editor and mode 2 the check view, each with its page
// number.
struct Page {
    const char* name;
    int32_t mode, page;
};
constexpr Page editor0{"editor page 0", 1, 0}, editor1{"editor page 1", 1, 1};
constexpr Page check0{"check page 0", 2, 0}, check1{"check page 1", 2, 1}, check2{"check page 2", 2, 2};
// The order of this array is the index order of each Point's want array and of the frames in
// EachPageShowsItsParts.
constexpr Page pages[] = {editor0, editor1, check0, check1, check2};

class GameViews : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        // Without the generated assets the test is skipped rather than failed.
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        ASSERT_TRUE(support::start_headless_kit(200000));
        headless::set_loads_end_by_flip(true);
        // The folder change lives in in_ until TearDown resets it, which happens before the kit
        // shuts down.
        in_ = std::make_unique<support::InFolder>(dist);
        game_settings.test_mode = 1;
        // The game start leaves the input alone: a key that an earlier test left down would act in the
        // first pass, which a fresh process never sees.
        input_state = {};
        // The assets are loaded before game_start, which then starts the game from them.
        load_assets();
        game_start();
    }
    void TearDown() override {
        in_.reset();
        kit_shutdown();
    }
    // Sets only the settings; the next frame_pass draws the chosen page.
    static void show(const Page& p) {
        game_settings.disp_mode = p.mode;
        game_settings.disp_page = p.page;
    }
    // The frame the page presents after a pass.
    static std::vector<uint32_t> frame_of(const Page& p) {
        show(p);
        // A failed pass is recorded, but the frame that was last presented is still returned.
        EXPECT_TRUE(frame_pass());
        std::vector<uint32_t> f = headless::last_frame();
        for (uint32_t& v : f) v &= 0xFFFFFF;
        return f;
    }
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) { return f[static_cast<size_t>(y) * 1024 + x]; }

    std::unique_ptr<support::InFolder> in_;
};

TEST_F(GameViews, TheStartIsTheEditorsFirstPageWithTheTenPixelGrid) {
    EXPECT_EQ(game_settings.disp_mode, 1);
    EXPECT_EQ(game_settings.disp_page, 0);
    EXPECT_EQ(game_settings.grid_mode, 2);
    EXPECT_EQ(game_settings.fast_mode, 0);
}

TEST_F(GameViews, EachPageShowsItsParts) {
    std::vector<std::vector<uint32_t>> f;
    // f[i] is the frame of pages[i].
    for (const Page& p : pages) f.push_back(frame_of(p));
    // lit means neither black nor white, that is, something of the picture shows.
    enum Want { black, lit, white, same_as_editor0 };
    struct Point {
        const char* what;
        int x, y;
        Want want[5];     // per page, in the order of pages
        uint32_t colour;  // for same_as_editor0 or a fixed colour: 0xFFFFFFFF none
    };
    const Point points[] = {
        {"board background", 63, 303, {lit, black, black, black, black}, 0xFFFFFFFFu},
        {"LCD content", 403, 453, {lit, black, white, black, white}, 0xFFFFFFFFu},
        {"tulip", 993, 483, {lit, black, black, black, black}, 0xFFFFFFFFu},
        {"board face", 23, 1003, {lit, black, white, black, white}, 0xFFFFFFFFu},
        {"board face at the tulip", 888, 423, {lit, black, black, black, black}, 0xFFFFFFFFu},
        {"attacker", 700, 835, {lit, same_as_editor0, black, black, black}, 0xFFFFFFFFu},
    };
    for (const Point& pt : points) {
        for (int i = 0; i < 5; ++i) {
            const uint32_t got = at(f[static_cast<size_t>(i)], pt.x, pt.y);
            const std::string where = std::string(pt.what) + " on " + pages[i].name;
            switch (pt.want[i]) {
            case black: EXPECT_EQ(got, 0u) << where; break;
            case white: EXPECT_EQ(got, 0xFFFFFFu) << where; break;
            // A lit point shows the value it actually got in hex on failure.
            case lit: EXPECT_TRUE(got != 0u && got != 0xFFFFFFu) << where << ": " << std::hex << got; break;
            case same_as_editor0: EXPECT_EQ(got, at(f[0], pt.x, pt.y)) << where; break;
            }
        }
    }
    struct Fixed {
        const char* what;
        int x, y;
        bool on[5];
        uint32_t colour;
    };
    // The launch disc is a blue circle of radius 11 centred at (160,165), so (165,165) lies inside
    // it on every page except the silhouette page; the green start pocket's box appears only on
    // the editor pages.
    const Fixed fixed[] = {
        {"launch point", 165, 165, {true, true, false, true, true}, 0x0000FF},
        {"start pocket's box", 482, 872, {true, true, false, false, false}, 0x008000},
    };
    for (const Fixed& c : fixed)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(at(f[static_cast<size_t>(i)], c.x, c.y) == c.colour, c.on[i])
                << c.what << " on " << pages[i].name;

    // The silhouette page holds the silhouette alone; page 2 draws page 1 over it.
    int wrong = 0, over = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            // The silhouette page must match the reference silhouette at every pixel.
            wrong += at(f[2], x, y) != testpics::silhouette(x, y);
            const uint32_t p1 = at(f[3], x, y);
            // Only pixels that page 1 drew (non-black) are compared, since page 2 draws page 1
            // over the silhouette.
            if (p1 != 0) over += at(f[4], x, y) != p1;
        }
    EXPECT_EQ(wrong, 0) << "check page 0";
    EXPECT_EQ(over, 0) << "check page 2 differs from page 1 where page 1 drew";
}

TEST_F(GameViews, TheGameGoesOnUnderEveryPage) {
    for (const Page& p : pages) {
        show(p);
        // The ball count, launch power, queue and performance are reset on each page, so each
        // page's checks start from the same state.
        play_counters.mochidama = 100;
        hassha_state.hassha_power = 60;
        horyu_queue = {};
        heso_chusen(0);  // a miss waiting in the start pocket's queue
        direc_state.direc_mode = direc::idle;
        direc_state.direc_step = 0;
        const float x0 = ball_table.ball_x[0];
        const int32_t taken = play_counters.chusen_total;
        // 150 passes are given to the launcher, the flow and the performance, for each page.
        for (int i = 0; i < 150; ++i) ASSERT_TRUE(frame_pass());
        EXPECT_LT(play_counters.mochidama, 100) << p.name << ": the launcher fires";
        EXPECT_GT(play_counters.chusen_total, taken) << p.name << ": the flow took the entry";
        EXPECT_NE(direc_state.direc_mode, direc::idle) << p.name << ": its performance runs";
        EXPECT_NE(ball_table.ball_x[0], x0) << p.name << ": the balls fly";
        // Clears every ball slot so the next page starts with no balls in flight.
        for (int i = 0; i < ball_slots; ++i) ball_table.ball_state[i] = 0;
    }
}

TEST_F(GameViews, TheGimmickAndTheLcdScrollStandStillOffTheEditorsFirstPage) {
    show(editor0);
    ASSERT_TRUE(frame_pass());  // a frame at rest gives the gimmick its start values
    for (const Page& p : {editor1, check0, check1, check2, editor0}) {
        // The gimmick is put back at the same state and position before every page, so any
        // movement seen comes from that page's passes.
        yaku_anime.yaku_state = 1;
        yaku_anime.yaku_y = 90;
        const uint32_t back_time = ekisyo_back.back_time;
        show(p);
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(frame_pass());
        // Only editor page 0 animates; editor0 is tried last, after the still pages, so the
        // stillness cannot come from a gimmick that has simply stopped.
        const bool moves = p.mode == 1 && p.page == 0;
        EXPECT_EQ(yaku_anime.yaku_y != 90, moves) << p.name << ": the gimmick";
        EXPECT_EQ(ekisyo_back.back_time != back_time, moves) << p.name << ": the LCD's background";
    }
}

using GameViewsDeathTest = GameViews;

TEST_F(GameViewsDeathTest, TheLowerFrameFailingInTheEditorViewIsError65) {
    // The threadsafe style runs each death statement in a freshly started copy of the test
    // program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Page& p : {editor0, editor1}) {
        // An invalid lower-frame picture handle must make the pass end the process with code 65;
        // if frame_pass returns instead, std::exit(0) gives code 0 and the expectation fails.
        EXPECT_EXIT(
            {
                show(p);
                asset_pic.pic_wakushita = -1;
                frame_pass();
                std::exit(0);
            },
            ::testing::ExitedWithCode(65), "")
            << p.name;
    }
}

}  // namespace
