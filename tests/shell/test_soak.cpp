// Automatic play through the replay harness with the ball ledger kept at every flip: a long run in which
// every ball stays accounted for, and a count broken on purpose at a chosen flip, which the ledger reports
// at that flip with the records it read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// 2 loading flips and 256 title flips come before the first play frame; a right click on the handle then
// switches automatic play on.
constexpr int first_play_flip = 2 + 256 + 1;
const std::string automatic_play = std::to_string(first_play_flip + 10) + " mouse 930 930\n" +
                                   std::to_string(first_play_flip + 12) + " button right down\n" +
                                   std::to_string(first_play_flip + 14) + " button right up\n";

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        support::link_program_folders(dist, dir_ / "run");
        std::ofstream(dir_ / "input.txt") << automatic_play;
    }

    int run(const std::string& args) {
        return support::run_harness(ZENTORA_REPLAY, dir_, "--input input.txt --ledger ledger.json " + args, 500);
    }

    std::string read(const std::string& name) const { return scratch_.read(name); }

    // The first "name": N of the text, or -999999.
    static long long number(const std::string& json, const std::string& name) {
        return support::json_number(json, name);
    }

    const support::ScratchDir scratch_{"soak"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(Soak, TwentyThousandFlipsOfAutomaticPlayKeepEveryBallAccountedFor) {
    constexpr int flips = 20000;
    ASSERT_EQ(run("--frames " + std::to_string(flips) + " --memory memory.txt"), 200) << read("err.txt");
    EXPECT_EQ(read("err.txt"), "");
    const std::string l = read("ledger.json");
    ASSERT_EQ(number(l, "holds"), 1) << l;
    EXPECT_EQ(number(l, "flip"), flips);

    // The account as written adds up, and the balls took every road: lent, emitted, held, launched, lost
    // over the edge and into the start pocket.
    const auto n = [&](const char* name) { return number(l, name); };
    EXPECT_EQ(125 * n("lends") + n("paid"),
              n("held") + n("owed") + n("tray") + n("in_play") + n("lost") + n("swallowed"))
        << l;
    EXPECT_EQ(n("paid"), 3 * n("start_pocket") + 2 * n("tulip_pocket") + 15 * n("attacker")) << l;
    EXPECT_EQ(n("emitted") + n("launched"), n("to_held") + n("tray") + n("in_play") + n("lost") + n("swallowed"))
        << "every ball put on the board is still there or left it by the edge or a pocket: " << l;
    EXPECT_GE(n("lends"), 2) << l;
    EXPECT_GT(n("to_held"), 125) << l;
    EXPECT_GT(n("launched"), 250) << l;
    EXPECT_GT(n("lost"), 0) << l;
    EXPECT_GT(n("start_pocket"), 0) << l;
    EXPECT_GT(n("spins"), 0) << l;
    EXPECT_LE(n("spins"), n("start_pocket") + n("tulip_pocket")) << "a spin for each entry at most: " << l;

    // A memory sample at the first flip, one a minute of play and one at the end.
    std::istringstream samples(read("memory.txt"));
    int count = 0, flip = 0, last = 0;
    long kb = 0;
    double seconds = 0;
    while (samples >> flip >> kb >> seconds) {
        EXPECT_GT(kb, 0) << "flip " << flip;
        last = flip;
        ++count;
    }
    EXPECT_EQ(count, 2 + flips / 3600);
    EXPECT_EQ(last, flips);
}

TEST_F(Soak, ACountBrokenAtAFlipIsReportedAtThatFlipWithTheRecords) {
    constexpr int at = 3000;
    ASSERT_EQ(run("--frames " + std::to_string(at)), 200) << read("err.txt");
    const std::string sound = read("ledger.json");
    ASSERT_EQ(number(sound, "holds"), 1) << sound;
    ASSERT_GT(number(sound, "in_play"), 0) << "a ball to take off the board at flip " << at;

    // Each fault moves one term of the account by one ball, against the same flip of the sound run.
    struct Fault {
        const char* kind;
        const char* term;
        int moved;
        const char* says;
    };
    const Fault faults[] = {
        {"held", "held", +1, "125 x "},
        {"owed", "owed", +1, "125 x "},
        {"tray", "tray", +1, "125 x "},
        {"vanish", "in_play", -1, "in no pocket and not off the board"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.kind);
        ASSERT_EQ(run("--frames 4000 --ledger-fault " + std::to_string(at) + ":" + f.kind), 202) << read("err.txt");
        const std::string err = read("err.txt"), l = read("ledger.json");
        EXPECT_NE(err.find("the ball ledger breaks at flip " + std::to_string(at) + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(f.says), std::string::npos) << err;
        EXPECT_EQ(number(l, "holds"), 0) << l;
        EXPECT_EQ(number(l, "flip"), at);
        EXPECT_EQ(number(l, f.term), number(sound, f.term) + f.moved) << l;
        // The records as the ledger read them, at that flip.
        const size_t records = l.find("\"records\": {\"flip\": " + std::to_string(at));
        ASSERT_NE(records, std::string::npos) << l;
        for (const char* r : {"\"ball_table\"", "\"haraidashi_state\"", "\"play_counters\""})
            EXPECT_NE(l.find(r, records), std::string::npos) << r;
    }
}

TEST_F(Soak, AFaultNeedsTheLedgerAndAKindItKnows) {
    for (const char* args :
         {"--frames 10 --ledger-fault 10:held", "--frames 10 --ledger l.json --ledger-fault 10:mochidama",
          "--frames 10 --ledger l.json --ledger-fault 0:held", "--frames 10 --ledger l.json --ledger-fault held"}) {
        EXPECT_EQ(support::run_harness(ZENTORA_REPLAY, dir_, args, 60), 201) << args << ": " << read("err.txt");
    }
}

}  // namespace
