// The two board canvases that the game start bakes, in process on the headless host with the program's
// own files and a stage file of the test's own: the play board holds the background and the pictures of
// the normal nails only, the editor's board the background alone, in every build; a stage file with a
// wrong header leaves both with the background alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "common/settings.h"
#include "machine/board.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "shell/assets.h"
#include "shell/game_main.h"
#include "tests/support/frames.h"
#include "tests/support/headless_kit.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Nail {
    float x, y;
    int kind;
};

// Far enough apart that no two nail pictures overlap; one of each kind a stage file can hold, one kind
// outside them, and a fractional position, which the nail's picture takes truncated.
const std::vector<Nail> fixture_nails = {
    {120.7f, 720.2f, 1}, {880.0f, 700.0f, 1}, {300.0f, 160.0f, 1}, {140.0f, 500.0f, 2}, {880.0f, 560.0f, 3},
    {300.0f, 760.0f, 4}, {340.0f, 760.0f, 5}, {380.0f, 760.0f, 6}, {420.0f, 760.0f, 7}, {700.0f, 160.0f, 9},
};

std::string stage_file(const char* header, const std::vector<Nail>& nails) {
    std::string text = std::string(header) + " ";
    for (const Nail& n : nails)
        text += std::to_string(n.x) + " " + std::to_string(n.y) + " " + std::to_string(n.kind) + " ";
    return text;
}

struct BakeCase {
    const char* name;
    int32_t test_mode;
    const char* header;
    std::vector<Nail> baked;  // the nails whose picture the play board shows
};
void PrintTo(const BakeCase& c, std::ostream* os) { *os << c.name; }

class BoardCanvases : public ::testing::TestWithParam<BakeCase> {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        support::link_program_folders(dist, dir_.path() / "run");
        const fs::path stage = dir_.path() / "run/data/daidata_01.bdl";
        fs::remove(stage);
        std::ofstream(stage, std::ios::binary) << stage_file(GetParam().header, fixture_nails);

        ASSERT_TRUE(support::start_headless_kit(200000));
        in_ = std::make_unique<support::InFolder>(dir_.path() / "run");
        nail_table = {};  // as at the process's start: a wrong header leaves the table as it was
        game_settings.test_mode = GetParam().test_mode;
        load_assets();
        game_start();
    }
    void TearDown() override {
        in_.reset();
        kit_shutdown();
    }

    // What the back buffer shows after draw(): the presented frame, 0x00RRGGBB.
    template <class Draw>
    static std::vector<uint32_t> frame_of(Draw draw) {
        kit_set_draw_target(kit_back_buffer);
        kit_set_background_color(0, 0, 0);
        kit_clear_screen();
        draw();
        kit_flip_screen();
        std::vector<uint32_t> f = headless::last_frame();
        for (uint32_t& v : f) v &= 0xFFFFFF;
        return f;
    }
    // A canvas, copied whole.
    static std::vector<uint32_t> canvas(int32_t handle) {
        return frame_of([handle] { kit_draw_picture(0, 0, handle, 0); });
    }
    // The background picture as the canvases get it, and the nail pictures over it.
    static std::vector<uint32_t> background_with(const std::vector<Nail>& nails) {
        return frame_of([&nails] {
            kit_draw_picture(0, 0, asset_pic.pic_back, 1);
            for (const Nail& n : nails)
                kit_draw_picture(static_cast<int>(n.x) - 4, static_cast<int>(n.y) - 4, asset_pic.pic_nail, 1);
        });
    }

    support::ScratchDir dir_{"board_canvases"};
    std::unique_ptr<support::InFolder> in_;
};

TEST_P(BoardCanvases, ThePlayBoardHoldsTheNormalNailsAndTheEditorsBoardTheBackgroundAlone) {
    const BakeCase& c = GetParam();
    const std::vector<uint32_t> background = background_with({});
    const std::vector<uint32_t> with_nails = background_with(c.baked);
    // The fixture shows the fault: every normal nail's picture changes the background where it lies.
    for (const Nail& n : c.baked) {
        const size_t centre = static_cast<size_t>(n.y) * 1024 + static_cast<size_t>(n.x);
        EXPECT_NE(with_nails[centre], background[centre]) << "the nail at " << n.x << "," << n.y << " is not seen";
    }
    EXPECT_EQ(support::differences(canvas(asset_canvas.board_screen), with_nails), "") << "board_screen";
    EXPECT_EQ(support::differences(canvas(asset_canvas.board_screen2), background), "") << "board_screen2";
    EXPECT_EQ(nail_table.nail_disp_num, static_cast<int32_t>(c.baked.size())) << "the bake counts what it drew";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BoardCanvases,
    ::testing::Values(
        BakeCase{"delivered", 0, "ZENTORA-MAX Ver 1.1", {fixture_nails[0], fixture_nails[1], fixture_nails[2]}},
        // The test views' dots of the other kinds are never baked, whatever the test level.
        BakeCase{"test_level_1", 1, "ZENTORA-MAX Ver 1.1", {fixture_nails[0], fixture_nails[1], fixture_nails[2]}},
        BakeCase{"wrong_header", 0, "ZENTORA-MA Ver 1.1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
