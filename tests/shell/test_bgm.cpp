// The background music on the headless host with small WAV songs: the song wanted in each game-flow
// state, the round songs' turn, a performance's own sound silencing the music, songs that loop, and a
// wanted song that is never started again while it stays wanted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lcd/script_state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "shell/assets.h"
#include "shell/bgm.h"
#include "common/flow_records.h"
#include "tests/support/headless_kit.h"
#include "tests/support/mixer_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

class Bgm : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 5000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        const std::string song = dir_ / "song.wav";
        ASSERT_TRUE(support::write_wav(song, 100, 8000, 8000));
        for (int& h : asset_sound.bgm_list) {
            h = kit_load_sound(song.c_str(), 1);
            ASSERT_NE(h, -1);
        }
        bgm_state = {-1, -1, -1};
        direc_state = {};
        script_state = {};
    }
    static std::vector<int> playing_slots() {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i) {
            if (kit_is_sound_playing(asset_sound.bgm_list[i]) == 1) out.push_back(i);
        }
        return out;
    }
    static void frame(int mode) {
        direc_state.direc_mode = mode;
        bgm_update();
    }
    const support::ScratchDir dir_{"zentora_bgm"};
};

using Slots = std::vector<int>;

TEST_F(Bgm, EachGameFlowStateWantsItsSong) {
    struct Case {
        int mode, round, want;
    };
    const Case
        cases[] =
            {
                {0, 0, -1},  {1, 0, -1}, {2, 1, -1},  {3, 2, -1}, {6, 0, -1}, {10, 1, -1},
                {11, 2, -1}, {4, 0, 3},  {4, 1, 4},   {4, 2, 7},  {4, -1, 7}, {7, 0, 2},
                {8, 1, 2},   {12, 2, 2}, {13, -1, 2}, {0, 1, -1},  // back to none after a song: it is stopped
            };
    for (const Case& c : cases) {
        bgm_state.bgm_round = c.round;
        frame(c.mode);
        EXPECT_EQ(bgm_state.bgm_want, c.want) << "mode " << c.mode << " round " << c.round;
        EXPECT_EQ(bgm_state.bgm_now, c.want) << "mode " << c.mode << " round " << c.round;
        EXPECT_EQ(playing_slots(), c.want == -1 ? Slots{} : Slots{c.want}) << "mode " << c.mode << " round " << c.round;
    }
}

TEST_F(Bgm, RoundSongsTakeTurnsAcrossChainsAndLoop) {
    const int turn[] = {0, 1, 2, 0, 1};
    const int want[] = {3, 4, 7, 3, 4};
    for (int i = 0; i < 5; ++i) {
        frame(10);  // announcement: silence; the flow steps the turn at its end
        EXPECT_EQ(playing_slots(), Slots{});
        bgm_state.bgm_round = turn[i];
        frame(4);
        EXPECT_EQ(playing_slots(), Slots{want[i]});
        headless::advance_clock(700);  // seven times the song's length: it loops
        frame(4);
        EXPECT_EQ(playing_slots(), Slots{want[i]});
        frame(6);
        frame(7);
        EXPECT_EQ(playing_slots(), Slots{2});
        frame(11);
        frame(0);
    }
}

TEST_F(Bgm, AWantedSongIsNeverStartedAgainWhileItStaysWanted) {
    frame(7);
    ASSERT_EQ(playing_slots(), Slots{2});
    // Stopped behind the music's back: a second start would show as the song playing again.
    kit_stop_sound(asset_sound.bgm_list[2]);
    for (int mode : {8, 7, 12, 7, 13, 8}) {
        frame(mode);
        EXPECT_EQ(playing_slots(), Slots{}) << "mode " << mode;
        EXPECT_EQ(bgm_state.bgm_now, 2) << "mode " << mode;
    }
    frame(4);  // a change of song starts the new one and
    frame(8);  // coming back starts the ST song again
    EXPECT_EQ(playing_slots(), Slots{2});
}

TEST_F(Bgm, APerformancesOwnSoundSilencesTheMusicUntilItEnds) {
    frame(8);
    ASSERT_EQ(playing_slots(), Slots{2});
    script_state.script_sound_f = 1;
    frame(8);
    EXPECT_EQ(bgm_state.bgm_want, -1);
    EXPECT_EQ(bgm_state.bgm_now, -1);
    EXPECT_EQ(playing_slots(), Slots{});
    frame(8);
    EXPECT_EQ(playing_slots(), Slots{});
    script_state.script_sound_f = 0;  // the performance ended in this frame's flow step
    frame(7);
    EXPECT_EQ(bgm_state.bgm_now, 2);
    EXPECT_EQ(playing_slots(), Slots{2});

    bgm_state.bgm_round = 1;
    script_state.script_sound_f = 1;
    frame(4);
    EXPECT_EQ(playing_slots(), Slots{}) << "also in the rounds";
}

TEST_F(Bgm, ASongSilencedByAPerformanceStartsAgainFromItsBeginning) {
    // The song's tone makes the mixer's output differ at each position in the song.
    frame(7);
    ASSERT_EQ(playing_slots(), Slots{2});
    const std::vector<float> start = support::mixer_output(240);
    ASSERT_GT(support::peak(start), 0.01f) << "the song is silent in the mixer";
    support::mixer_output(1000);  // about 26 ms into the song
    script_state.script_sound_f = 1;
    frame(8);
    ASSERT_EQ(playing_slots(), Slots{});
    support::mixer_output(500);
    script_state.script_sound_f = 0;  // the performance ended in this frame's flow step
    frame(7);
    ASSERT_EQ(playing_slots(), Slots{2});
    EXPECT_EQ(support::mixer_output(240), start) << "the song went on from where it was silenced";
}

TEST_F(Bgm, WithNothingPlayingASilencedFrameStopsNothing) {
    // A sound on one of the music handles that the music did not start is none of its business.
    ASSERT_EQ(kit_play_sound(asset_sound.bgm_list[2], 3, 1), 0);
    script_state.script_sound_f = 1;
    frame(0);
    EXPECT_EQ(playing_slots(), Slots{2});
    EXPECT_EQ(bgm_state.bgm_now, -1);
}

}  // namespace
