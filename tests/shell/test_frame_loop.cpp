// One pass of the frame loop in process on the headless host: automatic play and lend, the masking of
// the board canvas and the tray balls only, and the fatal errors of the loop and the dispatch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "shell/assets.h"
#include "common/flow_records.h"
#include "shell/game_main.h"
#include "common/messages.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"
#include "tests/support/scratch_dir.h"

namespace {

// Each test starts from a headless kit whose clock reads 100000 ms and from emptied records for
// everything the frame loop reads. The asset handles are emptied too, so a test that draws must
// make the pictures it needs itself.
class FrameLoop : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 100000; }
    // The base SetUp starts the kit first. The records are then emptied so that nothing left by an
    // earlier test in the same process reaches this one.
    void SetUp() override {
        support::HeadlessKit::SetUp();
        hassha_state = {};
        haraidashi_state = {};
        horyu_queue = {};
        direc_state = {};
        play_counters = {};
        ball_table = {};
        attacker_state = {};
        asset_pic = {};
        asset_canvas = {};
        asset_yaku = {};
        yaku_anime = {};
        pic_layer1 = {};
        pic_layer2 = {};
        movie_layer = {};
        ekisyo_back = {};
    }
};

// The table pins down how auto_play maps the drawn value to a strength from 40 to 50. It also
// covers when it draws at all, and when a full queue or shooting right overrides the drawn
// strength.
TEST_F(FrameLoop, AutomaticStrengthIsDrawnAfterALaunchAndOverriddenByAFullQueueOrShootingRight) {
    struct Case {
        const char* what;
        // next_rand is passed to state_before to seed the generator. want_f is the launch flag
        // auto_play leaves behind, and draws says whether the generator's state must change.
        int hassha_f, power, queued, migiuchi, mode, next_rand;
        int want_power, want_f;
        bool draws;
    };
    const Case cases[] = {
        {"value 0 gives 40", 1, 7, 0, 0, 0, 0, 40, 0, true},
        {"value 32767 gives 50", 1, 7, 0, 0, 0, 32767, 50, 0, true},
        {"value 16384 gives 45", 1, 7, 0, 0, 0, 16384, 45, 0, true},
        // Just under a step: a factor of 11 or a divisor of 32768 would land one higher or lower.
        {"value 2979 gives 40", 1, 7, 0, 0, 0, 2979, 40, 0, true},
        {"value 17875 gives 46", 1, 7, 0, 0, 0, 17875, 46, 0, true},
        {"value 29791 gives 50", 1, 7, 0, 0, 0, 29791, 50, 0, true},
        {"no launch since: the strength stays", 0, 33, 0, 0, 0, 0, 33, 0, false},
        {"full queue: 0 and a draw next time", 0, 33, 4, 0, 0, 0, 0, 1, false},
        {"full queue after a launch: drawn, then 0", 1, 33, 4, 0, 0, 5, 0, 1, true},
        {"shooting right: 99 over a full queue", 1, 33, 4, 1, 0, 5, 99, 1, true},
        {"rounds: 99", 0, 33, 0, 0, 4, 0, 99, 0, false},
    };
    for (const Case& c : cases) {
        hassha_state.hassha_f = c.hassha_f;
        hassha_state.hassha_power = c.power;
        horyu_queue.horyu_num1 = c.queued;
        direc_state.migiuchi_flag = c.migiuchi;
        direc_state.direc_mode = c.mode;
        // Ten balls held keep the automatic lend out of the way, since the lend test below shows
        // no lend while balls are held.
        play_counters.mochidama = 10;
        const uint32_t before = state_before(c.next_rand);
        sys::set_rand_state(before);
        auto_play();
        EXPECT_EQ(hassha_state.hassha_power, c.want_power) << c.what;
        EXPECT_EQ(hassha_state.hassha_f, c.want_f) << c.what;
        // A change in the generator's state is the only sign of a draw. A case marked false fails
        // even when a value is drawn and then thrown away.
        EXPECT_EQ(sys::rand_state() != before, c.draws) << c.what;
    }
}

// The timer is set to the current reading, so the lend is due exactly 2000 ms later. Each lend
// adds 500 to toshigaku and 125 to haraidashi_total.
TEST_F(FrameLoop, AutomaticLendComesEveryTwoSecondsOnlyWhileNoBallIsHeld) {
    const uint32_t start = timeGetTime();
    hassha_state.auto_kashidama_time = start;
    play_counters.mochidama = 0;
    // 1999 ms is one short of the interval, so nothing is lent yet.
    headless::advance_clock(1999);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 0);
    headless::advance_clock(1);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 500);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 125);
    // The clock now reads start + 2000, so the timer is left at the moment of the lend.
    EXPECT_EQ(hassha_state.auto_kashidama_time, start + 2000);

    // Balls held: the timer follows the clock, so the lend after running dry waits two full seconds.
    play_counters.mochidama = 3;
    // The timer follows the clock while balls are held: 2000 + 5000 gives start + 7000.
    headless::advance_clock(5000);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 500);
    EXPECT_EQ(hassha_state.auto_kashidama_time, start + 7000);
    play_counters.mochidama = 0;
    // Only 1000 ms have passed since the timer last moved, half the interval, so running dry lends
    // nothing yet.
    headless::advance_clock(1000);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 500);
}

// The clock starts 1024 ms before the 32-bit wrap. After 2000 ms it reads 976, and the unsigned
// difference is still 2000.
TEST_F(FrameLoop, AutomaticLendMeasuresTheTwoSecondsAcrossTheClocksWrap) {
    // The kit from SetUp runs on the fixture's clock, so it is shut down and started again with
    // the clock at 0xFFFFFC00.
    kit_shutdown();
    headless::enable(0xFFFFFC00u);
    ASSERT_EQ(kit_startup(), 0);
    hassha_state.auto_kashidama_time = timeGetTime();
    play_counters.mochidama = 0;
    headless::advance_clock(1999);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 0);
    headless::advance_clock(1);
    auto_play();
    EXPECT_EQ(play_counters.toshigaku, 500);
    // 0xFFFFFC00 + 2000 wraps in 32 bits to 976, the clock's reading after the wrap.
    EXPECT_EQ(hassha_state.auto_kashidama_time, 0xFFFFFC00u + 2000u);
}

using FrameLoopDeathTest = FrameLoop;

// Reads the last presented frame as rows 1024 pixels wide. A point outside the frame gives ~0u,
// which matches no colour the tests expect, so a short frame fails the check instead of being read
// past its end.
uint32_t back_pixel(int x, int y) {
    const auto& frame = headless::last_frame();
    const size_t at = static_cast<size_t>(y) * 1024 + static_cast<size_t>(x);
    return at < frame.size() ? frame[at] : ~0u;
}

// Fills a w by h canvas with one colour, passing alpha on to kit_make_canvas. It then makes the
// back buffer the draw target again, so later drawing lands on the screen.
int solid_canvas(int w, int h, int alpha, int r, int g, int b) {
    int c = kit_make_canvas(w, h, alpha);
    kit_set_draw_target(c);
    kit_draw_box(0, 0, w, h, kit_get_color(r, g, b), 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

TEST_F(FrameLoop, OnlyTheBoardCanvasAndTheTrayBallsAreKeptOutOfTheMaskedArea) {
    // A mask that keeps drawing out of the left half, made the way the game makes its mask.
    const support::ScratchDir dir("frame_loop");
    const std::string bmp = dir / "mask.bmp";
    // The left half is drawn white and saved as the picture that the mask is loaded from.
    kit_clear_screen();
    kit_draw_box(0, 0, 512, 1024, kit_get_color(255, 255, 255), 1);
    ASSERT_EQ(kit_save_screen(0, 0, 1024, 1024, bmp.c_str(), 0, 80, 1, -1), 0);
    kit_create_mask_screen();
    int mask = kit_load_mask(bmp.c_str());
    ASSERT_NE(mask, -1);
    ASSERT_EQ(kit_draw_mask(0, 0, mask, 2), 0);
    kit_set_use_mask(0);
    kit_clear_screen();

    // Each part gets its own colour, so every pixel checked below tells which drawing reached it.
    asset_canvas.board_screen = solid_canvas(1024, 1024, 0, 200, 0, 0);
    asset_pic.pic_base = kit_make_canvas(1024, 1024, 1);  // the face: clear but for a green square
    kit_set_draw_target(asset_pic.pic_base);
    kit_draw_box(100, 100, 140, 140, kit_get_color(0, 200, 0), 1);
    kit_set_draw_target(kit_back_buffer);
    asset_pic.pic_ball = solid_canvas(23, 23, 0, 0, 0, 200);
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    // State 2 is a ball in the tray and state 1 a ball in play. Both lie in the masked half, so
    // only the masking tells them apart.
    ball_table.ball_state[0] = 2;  // a tray ball in the masked half
    ball_table.ball_x[0] = 300.0f;
    ball_table.ball_y[0] = 300.0f;
    ball_table.ball_state[1] = 1;  // a ball in play in the masked half
    ball_table.ball_x[1] = 300.0f;
    ball_table.ball_y[1] = 600.0f;

    draw_play_display();
    kit_flip_screen();
    EXPECT_EQ(back_pixel(700, 700), 0xC80000u) << "the board shows where the mask allows";
    EXPECT_EQ(back_pixel(50, 700), 0x000000u) << "the board is kept out of the masked half";
    EXPECT_EQ(back_pixel(120, 120), 0x00C800u) << "the face is drawn without the mask";
    EXPECT_EQ(back_pixel(300, 300), 0x000000u) << "the tray ball is masked";
    EXPECT_EQ(back_pixel(300, 600), 0x0000C8u) << "the ball in play is not";
    // The point (410, 1010) lies inside the lower frame, which is 218 by 23 pixels placed at (401,
    // 1001).
    EXPECT_EQ(back_pixel(410, 1010), 0x5A5A5Au) << "the lower frame";
}

TEST_F(FrameLoop, ThePlayPicturesStandAtTheirPlacesAndCoverOneAnotherInOrder) {
    // A mask screen must exist even when no test of masking is wanted.
    kit_create_mask_screen();  // all values 0: masking on hides nothing here
    kit_set_use_mask(0);
    asset_canvas.board_screen = solid_canvas(1024, 1024, 0, 10, 10, 10);
    asset_pic.pic_base = kit_make_canvas(1024, 1024, 1);
    asset_pic.pic_attack_a = solid_canvas(40, 40, 0, 200, 0, 0);
    asset_pic.pic_attack_c = solid_canvas(40, 40, 0, 0, 200, 0);
    asset_pic.pic_heso = solid_canvas(40, 40, 0, 200, 200, 0);
    asset_pic.pic_ball = solid_canvas(23, 23, 0, 0, 0, 200);
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    const int32_t tray = 2, play = 1;
    struct Ball {
        int32_t state;
        float x, y;
    };
    // A ball is drawn with its top left 11 pixels up and left of its truncated position. For
    // example, 641.9 becomes 641, minus 11 gives 630. The 40 by 40 attacker at (610, 790) spans x
    // 610 to 649.
    const Ball balls[] = {
        {tray, 621.0f, 801.0f},   // under the attacker
        {play, 641.9f, 821.9f},   // over the attacker, truncated to (630,810)
        {play, 475.0f, 880.0f},   // under the start pocket
        {play, 420.0f, 1000.0f},  // half under the lower frame
        {play, -0.5f, 500.0f},    // truncated toward zero: its right edge is x 11
    };
    for (int i = 0; i < 5; ++i) {
        ball_table.ball_state[i] = balls[i].state;
        ball_table.ball_x[i] = balls[i].x;
        ball_table.ball_y[i] = balls[i].y;
    }
    struct Pixel {
        int x, y;
        uint32_t want;
        const char* what;
    };
    // Both states are checked because the open attacker uses pic_attack_c (green) and the closed
    // one pic_attack_a (red).
    for (int open : {0, 1}) {
        attacker_state.attacker_open = open;
        draw_play_display();  // no physics step, so the balls stay where they were put
        kit_flip_screen();
        const uint32_t attacker = open ? 0x00C800u : 0xC80000u;
        const Pixel pixels[] = {
            {610, 790, attacker, "the attacker's top left, over the tray ball"},
            {609, 789, 0x0A0A0Au, "the board left of and above the attacker"},
            {649, 800, attacker, "the attacker's right edge"},
            {630, 810, 0x0000C8u, "a ball in play over the attacker"},
            {629, 809, attacker, "the attacker beside that ball"},
            {464, 869, 0xC8C800u, "the start pocket over a ball in play"},
            {463, 868, 0x0A0A0Au, "the board beside the start pocket"},
            {420, 995, 0x0000C8u, "the ball above the lower frame"},
            {420, 1005, 0x5A5A5Au, "the lower frame over a ball in play"},
            {401, 1001, 0x5A5A5Au, "the lower frame's top left"},
            {11, 500, 0x0000C8u, "the ball at x -0.5 drawn from x -11"},
            {12, 500, 0x0A0A0Au, "and no further"},
        };
        // For the ball at -0.5: truncation gives 0, minus 11 puts its left edge at -11, and its 23
        // pixels end at x 11.
        for (const Pixel& p : pixels) EXPECT_EQ(back_pixel(p.x, p.y), p.want) << p.what << ", attacker_open " << open;
    }
}

// A play display around the LCD: the board canvas without alpha, whose black LCD opening is left out when
// drawn while the rest covers; a clear face; the lower frame; the black base and a dark blue LCD background.
void board_with_lcd_opening() {
    kit_create_mask_screen();
    kit_set_use_mask(0);
    asset_canvas.board_screen = solid_canvas(1024, 1024, 0, 10, 10, 10);
    kit_set_draw_target(asset_canvas.board_screen);
    // The opening is 640 by 480 pixels, running from (192, 200) to (832, 680).
    kit_draw_box(192, 200, 832, 680, kit_get_color(0, 0, 0), 1);
    kit_set_draw_target(kit_back_buffer);
    asset_pic.pic_base = kit_make_canvas(1024, 1024, 1);
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    // The base is coloured (1, 1, 1), not the pure black of the board's opening.
    asset_pic.pic_black = solid_canvas(640, 480, 0, 1, 1, 1);
    asset_pic.pic_ekisyo = solid_canvas(640, 480, 0, 0, 0, 150);
}

TEST_F(FrameLoop, TheLcdIsPaintedFirstAndTheGimmickStepsOverItUnderTheBoard) {
    board_with_lcd_opening();
    asset_yaku.yaku_p1010 = solid_canvas(660, 38, 1, 0, 200, 200);
    yaku_anime.yaku_state = 1;
    yaku_anime.yaku_x = 510;
    yaku_anime.yaku_y = 400;
    yaku_anime.yaku_speed_y = 32;
    draw_play_display();
    kit_flip_screen();
    // A speed of 32 moves the bar from 400 to 432 in a single frame.
    EXPECT_EQ(yaku_anime.yaku_y, 432) << "one step of the drop a frame";
    EXPECT_EQ(back_pixel(300, 400), 0x00C8C8u) << "the bar over the LCD background";
    EXPECT_EQ(back_pixel(300, 300), 0x000096u) << "the LCD background";
    // x 185 is left of the opening's edge at 192, so the board's colour shows there even where the
    // bar lies.
    EXPECT_EQ(back_pixel(185, 400), 0x0A0A0Au) << "the board covers the bar's end outside the opening";
}

// Each frame paints the LCD background again, so every earlier position of the ball shows the
// background's 0x000096.
TEST_F(FrameLoop, BallsCrossingTheLcdLeaveNoTrail) {
    board_with_lcd_opening();
    asset_pic.pic_ball = solid_canvas(23, 23, 0, 200, 200, 200);
    ball_table.ball_state[0] = 1;
    for (int i = 0; i < 3; ++i) {
        ball_table.ball_x[0] = 400.0f + 100.0f * static_cast<float>(i);
        ball_table.ball_y[0] = 400.0f;
        draw_play_display();
        kit_flip_screen();
        EXPECT_EQ(back_pixel(400 + 100 * i, 400), 0xC8C8C8u) << "the ball where it is now";
        for (int j = 0; j < i; ++j)
            EXPECT_EQ(back_pixel(400 + 100 * j, 400), 0x000096u) << "nothing where it was in frame " << j + 1;
    }
}

TEST_F(FrameLoop, EscReadAfterTheFlipEndsTheLoop) {
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    // Scancode 0x01 is pressed so that it arrives with the next flip, the one this pass presents.
    headless::push_event({headless::flip_count() + 1, headless::Event::key_down, 0x01, 0});
    EXPECT_FALSE(frame_pass());
}

TEST_F(FrameLoop, EscEndsThePassBeforeItsLastMessageCheck) {
    // A window closed at the same time is never seen: the pass that reads ESC checks no messages again.
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    headless::push_event({headless::flip_count() + 1, headless::Event::key_down, 0x01, 0});
    // Both events arrive with the same flip. The close is never reported because the pass stops at
    // the ESC.
    headless::push_event({headless::flip_count() + 1, headless::Event::close, 0, 0});
    EXPECT_FALSE(frame_pass());
}

TEST_F(FrameLoopDeathTest, AWindowClosedIsError90BeforeTheFrameIsDrawn) {
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    // The close is queued for the current flip count, so the pass meets it before anything is
    // presented.
    headless::push_event({headless::flip_count(), headless::Event::close, 0, 0});
    const int flips = headless::flip_count();
    // The next presented frame must be the error screen, not a play frame with its lower frame.
    EXPECT_EXIT(
        {
            headless::set_flip_hook([flips](int flip) {
                // A play frame would show the lower frame's grey at (410, 1010). Exiting with code
                // 1 then makes the expected code 90 fail.
                if (flip == flips + 1 && back_pixel(410, 1010) == 0x5A5A5Au) std::_Exit(1);
            });
            frame_pass();
        },
        ::testing::ExitedWithCode(90), "");
}

TEST_F(FrameLoopDeathTest, ImpossibleDisplayStateStepOrMissingLowerFrameIsFatal) {
    struct Case {
        int disp_mode, direc_mode, direc_step;
        bool lower_frame;
        int code;
    };
    // The codes in the table are 16 for a display mode out of range and 20 for a game-flow mode
    // out of range. A step that its mode does not have gives the mode's own code (22, 25, 29 or
    // 34), and a missing lower frame gives 65.
    const Case cases[] = {
        {3, 0, 0, true, 16},  {-1, 0, 0, true, 16},  {0, 5, 1, true, 20},  {0, 9, 1, true, 20},
        {0, 14, 1, true, 20}, {0, -1, 0, true, 20},  {0, 1, 3, true, 22},  {0, 3, 0, true, 25},
        {0, 8, 4, true, 29},  {0, 13, 20, true, 34}, {0, 0, 0, false, 65},
    };
    for (const Case& c : cases) {
        game_settings.disp_mode = c.disp_mode;
        direc_state.direc_mode = c.direc_mode;
        direc_state.direc_step = c.direc_step;
        // A handle of -1 stands for a lower frame that was never loaded.
        asset_pic.pic_wakushita = c.lower_frame ? solid_canvas(218, 23, 0, 90, 90, 90) : -1;
        EXPECT_EXIT(frame_pass(), ::testing::ExitedWithCode(c.code), "")
            << "disp_mode " << c.disp_mode << " direc_mode " << c.direc_mode << " step " << c.direc_step;
    }
}

// A single queued entry must take exactly one pass to be taken and one more pass to move its
// performance on by one step.
TEST_F(FrameLoop, OnePassRunsExactlyOneStepOfTheGameFlow) {
    asset_pic.pic_wakushita = solid_canvas(218, 23, 0, 90, 90, 90);
    horyu_queue.horyu_num1 = 1;
    horyu_queue.horyu_list[0] = 1;
    EXPECT_TRUE(frame_pass());
    EXPECT_EQ(direc_state.direc_mode, direc::miss) << "the entry was taken";
    EXPECT_EQ(direc_state.direc_step, 1) << "its performance starts only in the next pass";
    EXPECT_TRUE(frame_pass());
    EXPECT_EQ(direc_state.direc_step, 2);
}

}  // namespace
