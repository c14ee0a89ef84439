// zentora-sim run as a child process on the program's folder for a few simulated minutes: it ends
// cleanly, counts what a short run can hold (launches, investment, start-pocket entries, spins and
// their performances), keeps no ball on the board for a minute, gives the same table for the same
// clock start, and refuses bad options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

struct SimRun {
    int status = -1;
    std::string out, err;

    // The first number after the table row that begins with label; -1 when the row is missing.
    double figure(const std::string& label) const {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(label);
            if (at != 2) continue;
            std::istringstream rest(line.substr(at + label.size()));
            double v = -1;
            rest >> v;
            return v;
        }
        return -1;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

SimRun sim(const std::string& args) {
    support::ScratchDir dir("sim");
    const std::string cmd = std::string("'") + ZENTORA_SIM + "' --data '" + ZENTORA_DIST_DIR + "' " + args + " >'" +
                            (dir / "out.txt") + "' 2>'" + (dir / "err.txt") + "'";
    SimRun r;
    const int status = std::system(cmd.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    return r;
}

TEST(Sim, AFewMinutesOfPhysicsCountLaunchesEntriesAndHoldNoBall) {
    const SimRun r = sim("--hours 0.08 --mode physics --clock-start 1234");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mode physics"), std::string::npos);
    EXPECT_NE(r.out.find("PHYSICS ONLY"), std::string::npos) << "the table says that it is no play";
    EXPECT_NE(r.err.find("zentora-sim: 0.08 of 0.08 h"), std::string::npos) << "progress on stderr";
    // About 4.8 minutes: a launch a second once the first lend has come down the tray.
    EXPECT_GT(r.figure("balls launched"), 200);
    EXPECT_LE(r.figure("balls launched"), 290);
    EXPECT_GE(r.figure("yen invested"), 500);
    EXPECT_GT(r.figure("start-pocket entries per 1000 yen of normal play"), 0);
    EXPECT_LT(r.figure("longest time a ball stayed in play"), 60);
    EXPECT_NE(r.out.find("(0 balls over 60 s)"), std::string::npos);
    EXPECT_GT(r.figure("payback, balls returned / balls launched"), 0);
}

// The game's flow takes the entries: each is a spin, performed as a miss or a win.
TEST(Sim, AutomaticPlayRunsTheGamesOwnFrameLoopAndFlow) {
    const SimRun r = sim("--hours 0.08");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("automatic play, mode play"), std::string::npos);
    EXPECT_NE(r.out.find("(the game's own flow)"), std::string::npos);
    EXPECT_GT(r.figure("balls launched"), 200);
    const double spins = r.figure("spins taken from the start pocket");
    EXPECT_GT(spins, 0);
    EXPECT_NE(r.out.find("(entries emptied by the simulator 0)"), std::string::npos);
    EXPECT_GT(r.figure("average performance, script type 0 miss"), 1) << "a miss takes seconds to perform";
    EXPECT_LT(r.figure("longest time a ball stayed in play"), 60);
    EXPECT_NE(r.out.find("(0 balls over 60 s)"), std::string::npos);
}

TEST(Sim, TheSameClockStartGivesTheSameTableAndAnotherADifferentOne) {
    const SimRun a = sim("--hours 0.05 --clock-start 77");
    const SimRun b = sim("--hours 0.05 --clock-start 77");
    const SimRun c = sim("--hours 0.05 --clock-start 78");
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out) << "the clock start is the entry into the random sequence";
}

TEST(Sim, MeasuringModesSayWhatTheySteer) {
    const SimRun att = sim("--hours 0.03 --mode attacker");
    ASSERT_EQ(att.status, 0) << att.err;
    EXPECT_NE(att.out.find("MEASUREMENT: the simulator opens the attacker"), std::string::npos);
    EXPECT_GT(att.figure("balls paid per round"), 0);
    const SimRun tul = sim("--hours 0.03 --mode tulip");
    ASSERT_EQ(tul.status, 0) << tul.err;
    EXPECT_NE(tul.out.find("MEASUREMENT: the simulator holds the right-shoot flag"), std::string::npos);
    EXPECT_GT(tul.figure("tulip entries per launched ball in the ST"), 0);
}

TEST(Sim, BadOptionsAreRefusedWithUsage) {
    for (const char* args : {"--hours 0", "--hours x", "--strength 100", "--strength 4.5", "--mode fast",
                             "--clock-start -1", "--frames 3", "--hours"}) {
        const SimRun r = sim(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: zentora-sim"), std::string::npos) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    const SimRun r = sim("--data /nonexistent/folder");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot enter the data folder"), std::string::npos);
}

}  // namespace
