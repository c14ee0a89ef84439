// The generated asset set in the program's folder: every file the game and its performance scripts
// name is there under its name, loads through the kit, has the size the game draws it at, and the
// board pictures agree with the board's geometry.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "machine/board.h"
#include "machine/board_geometry.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path dist = ZENTORA_DIST_DIR;

class Assets : public support::BareKit {
protected:
    // The presented screen after drawing picture `path` at (0,0) over a fill colour, with or without
    // transparency.
    std::vector<uint32_t> shot_over(const char* path, uint32_t fill, int trans) {
        int h = kit_load_picture(path, 0);
        EXPECT_GT(h, 0) << path;
        kit_set_draw_target(kit_back_buffer);
        kit_set_background_color((fill >> 16) & 255, (fill >> 8) & 255, fill & 255);
        kit_clear_screen();
        kit_draw_picture(0, 0, h, trans);
        kit_flip_screen();
        return headless::last_frame();
    }
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) {
        return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFF;
    }

private:
    const support::InFolder in_dist_{dist};
};

std::vector<char> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PictureCase {
    const char* path;
    int w, h;
};

// Every picture the game loads or the scripts name, at the size it is drawn at (the Windows-style
// names exactly as the game passes them; the kit resolves their case).
const PictureCase pictures[] = {
    {"DATA\\PIC_BASE\\back004.png", 1024, 1024},
    {"DATA\\PIC_BASE\\BASE008.png", 1024, 1024},
    {"DATA\\PIC_BASE\\ekisyo001.png", 1280, 480},
    {"DATA\\PIC_BASE\\DIREC_MIGIUCHI01.png", 800, 480},
    {"DATA\\PIC_BASE\\DIREC_HIDARI.png", 640, 480},
    {"DATA\\PIC_BASE\\STMODE003.png", 960, 480},
    {"DATA\\PIC_BASE\\BLACK01.png", 640, 480},
    {"DATA\\PIC_BASE\\ATTACK001A.png", 170, 80},
    {"DATA\\PIC_BASE\\ATTACK001B.png", 170, 80},
    {"DATA\\PIC_BASE\\ATTACK001C.png", 170, 80},
    {"DATA\\PIC_BASE\\DENTYU00.png", 150, 150},
    {"DATA\\PIC_BASE\\DENTYU15.png", 150, 150},
    {"DATA\\PIC_BASE\\DENTYU30.png", 150, 150},
    {"DATA\\PIC_BASE\\DENTYU45.png", 150, 150},
    {"DATA\\PIC_BASE\\HESO001.png", 92, 91},
    {"DATA\\PIC_BASE\\WAKUSHITA.png", 218, 23},
    {"DATA\\PIC_BASE\\NAIL001.png", 9, 9},
    {"DATA\\PIC_BASE\\ball001.png", 23, 23},
    {"DATA\\PIC_BASE\\MASK003c.bmp", 1024, 1024},
    {"DATA\\PIC_NUM\\no1.png", 210, 480},
    {"DATA\\PIC_NUM\\no2.png", 210, 480},
    {"DATA\\PIC_NUM\\no3.png", 210, 480},
    {"DATA\\PIC_NUM\\no4.png", 210, 480},
    {"DATA\\PIC_NUM\\no5.png", 210, 480},
    {"DATA\\PIC_NUM\\no6.png", 210, 480},
    {"DATA\\PIC_NUM\\no7.png", 210, 480},
    {"DATA\\PIC_NUM\\no8.png", 210, 480},
    {"DATA\\PIC_NUM\\no9.png", 210, 480},
    {"data\\lcd\\reach.png", 520, 180},
    {"data\\lcd\\chance.png", 560, 180},
    {"data\\lcd\\super_reach.png", 640, 480},
    {"data\\lcd\\sweep_wide.png", 1920, 480},
    {"data\\lcd\\win_banner.png", 600, 240},
    {"data\\lcd\\st_logo.png", 440, 260},
    {"data\\lcd\\round_start.png", 580, 150},
};

TEST_F(Assets, EveryPictureLoadsThroughTheKitAtItsDrawnSize) {
    for (const PictureCase& c : pictures) {
        int h = kit_load_picture(c.path, 0);
        ASSERT_GT(h, 0) << c.path;
        int w = 0, hh = 0;
        kit_get_picture_size(h, &w, &hh);
        EXPECT_EQ(w, c.w) << c.path;
        EXPECT_EQ(hh, c.h) << c.path;
    }
}

// The pictures of the pockets and the attacker, drawn where the game draws them, cover the areas the
// physics tests, so a ball is seen going into what takes it.
TEST_F(Assets, PocketPicturesCoverThePocketsThePhysicsTests) {
    struct {
        const char* path;
        board::Point at;
        board::Rect area;
    } cases[] = {
        {"DATA\\PIC_BASE\\HESO001.png", board::heso_at, board::start_pocket},
        {"DATA\\PIC_BASE\\DENTYU00.png", board::tulip_at, board::tulip_pocket},
        {"DATA\\PIC_BASE\\ATTACK001A.png", board::attacker_at, board::attacker_plates},
    };
    for (const auto& c : cases) {
        const int h = kit_load_picture(c.path, 0);
        ASSERT_GT(h, 0) << c.path;
        int w = 0, hh = 0;
        kit_get_picture_size(h, &w, &hh);
        EXPECT_LE(c.at.x, c.area.x1) << c.path;
        EXPECT_LE(c.at.y, c.area.y1) << c.path;
        EXPECT_GE(c.at.x + w, c.area.x2) << c.path;
        EXPECT_GE(c.at.y + hh, c.area.y2) << c.path;
    }
}

struct PieceCase {
    const char* sheet;
    int x, y, w, h;
};

// The gimmick pieces are cut at fixed rectangles: each sheet must hold its piece, and the piece must
// have something drawn in it (a sub-picture of an empty area would draw nothing).
const PieceCase pieces[] = {
    {"DATA\\PIC_YAKU\\YOKO1010.png", 0, 213, 660, 38},    {"DATA\\PIC_YAKU\\YOKO1011.png", 222, 121, 222, 222},
    {"DATA\\PIC_YAKU\\YOKO1012.png", 222, 121, 222, 222}, {"DATA\\PIC_YAKU\\YOKO1013.png", 222, 121, 222, 222},
    {"DATA\\PIC_YAKU\\YOKO1014.png", 222, 121, 222, 222}, {"DATA\\PIC_YAKU\\YOKO106.png", 330, 181, 304, 100},
    {"DATA\\PIC_YAKU\\YOKO108.png", 330, 181, 304, 100},  {"DATA\\PIC_YAKU\\YOKO109.png", 330, 181, 304, 100},
    {"DATA\\PIC_YAKU\\YOKO102.png", 332, 32, 200, 400},   {"DATA\\PIC_YAKU\\YOKO103.png", 332, 32, 200, 400},
    {"DATA\\PIC_YAKU\\YOKO104.png", 0, 0, 1, 1},          {"DATA\\PIC_YAKU\\YOKO105.png", 0, 0, 1, 1},
    {"DATA\\PIC_YAKU\\YOKO107.png", 0, 0, 1, 1},
};

TEST_F(Assets, GimmickSheetsHoldTheirPiecesAndThePiecesAreDrawn) {
    for (const PieceCase& c : pieces) {
        int sheet = kit_load_picture(c.sheet, 0);
        ASSERT_GT(sheet, 0) << c.sheet;
        int w = 0, h = 0;
        kit_get_picture_size(sheet, &w, &h);
        EXPECT_GE(w, c.x + c.w) << c.sheet;
        EXPECT_GE(h, c.y + c.h) << c.sheet;
        if (c.w == 1) continue;  // a spare sheet: no piece is cut from it
        int piece = kit_make_sub_picture(c.x, c.y, c.w, c.h, sheet);
        ASSERT_GT(piece, 0) << c.sheet;
        kit_set_background_color(1, 2, 3);
        kit_clear_screen();
        kit_draw_picture(0, 0, piece, 1);
        kit_flip_screen();
        const auto& f = headless::last_frame();
        int drawn = 0;
        for (int y = 0; y < c.h; y += 2)
            for (int x = 0; x < c.w; x += 2) drawn += at(f, x, y) != 0x010203;
        EXPECT_GT(drawn, (c.w / 2) * (c.h / 2) / 10) << c.sheet << " piece is nearly empty";
    }
}

// The mask is the silhouette of the board's mask base: white over the LCD opening, its frame and the
// lower-left panel; black over the board, above and below the LCD and in the tray window.
TEST_F(Assets, MaskIsWhiteExactlyWhereTheBoardIsKeptOut) {
    const auto f = shot_over("DATA\\PIC_BASE\\MASK003c.bmp", 0x123456, 0);
    struct {
        int x, y;
        bool white;
    } cases[] = {
        {510, 440, true},  {192, 440, true},  {831, 440, true},    {185, 440, true},   {836, 440, true},
        {300, 650, true},  {20, 1000, true},  {250, 1020, true},   {52, 930, true},    {100, 100, false},
        {510, 150, false}, {510, 199, false}, {510, 720, false},   {190, 300, false},  {100, 930, false},
        {182, 954, false}, {900, 900, false}, {1023, 1023, false}, {510, 1000, false},
    };
    for (const auto& c : cases) {
        uint32_t v = at(f, c.x, c.y);
        EXPECT_EQ(v & 0xFF, c.white ? 0xFFu : 0x00u) << "mask at " << c.x << "," << c.y;
    }
}

struct Nail {
    float x, y;
    int kind;
};

std::vector<Nail> default_nails(std::string* header) {
    std::ifstream in(dist / "data" / "daidata_01.bdl");
    std::string a, b, c;
    in >> a >> b >> c;
    *header = a + " " + b + " " + c;
    std::vector<Nail> out;
    Nail n;
    while (in >> n.x >> n.y >> n.kind) out.push_back(n);
    return out;
}

TEST_F(Assets, DefaultStageFileIsInTheWritersExactForm) {
    const std::vector<char> raw = read_file(dist / "data" / "daidata_01.bdl");
    ASSERT_FALSE(raw.empty());
    const std::string text(raw.begin(), raw.end());
    EXPECT_EQ(text.rfind("ZENTORA-MAX Ver 1.1 ", 0), 0u);
    EXPECT_EQ(text.back(), ' ');
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("  "), std::string::npos);
    std::string header;
    const std::vector<Nail> nails = default_nails(&header);
    EXPECT_EQ(header, "ZENTORA-MAX Ver 1.1");
    ASSERT_LE(nails.size(), 250u);
    int per_kind[8] = {};
    for (const Nail& n : nails) {
        ASSERT_GE(n.kind, 1);
        ASSERT_LE(n.kind, 7);
        EXPECT_EQ(n.x, std::trunc(n.x));
        ++per_kind[n.kind];
    }
    EXPECT_GT(per_kind[1], 60) << "a board of normal nails";
    EXPECT_GT(per_kind[3], 0) << "attacker nails";
    for (int k = 4; k <= 7; ++k) EXPECT_GT(per_kind[k], 0) << "wing nails of step " << k - 4;
}

// Balls touch a nail at 11 px and a wall line at 11 px: a visible nail closer than a ball's width to
// a wall line would trap balls against it, and one inside a solid wall circle is unreachable. The walls
// are the game's own, as the game start sets them.
TEST_F(Assets, DefaultNailsKeepABallsWidthFromEveryWallAndSitOnTheBoard) {
    board_init_walls();
    std::string header;
    for (const Nail& n : default_nails(&header)) {
        if (n.kind != 1) continue;
        for (int i = 0; i < wall_slots; ++i) {
            const double r = wall_table.wall_r[i];
            if (r <= 0) continue;
            const double d = std::hypot(n.x - wall_table.wall_x[i], n.y - wall_table.wall_y[i]);
            const double gap = i == board::outer_rail ? r - d : d - r;
            EXPECT_GE(gap, 2.0 * board::ball_r) << "nail " << n.x << "," << n.y << " against wall " << i;
        }
    }
}

// Which nails can be solid at the same time: the wing nails of different wing steps never are.
bool together(int a, int b) { return !(a >= 4 && b >= 4 && a != b); }

// A ball touches a nail at 11 px from its centre. Two nails side by side (flatter than 45 degrees)
// between 22 and 44 px apart leave a V a ball sinks into and rocks in; two closer than 22 and flatter
// than about 30 degrees are a ledge it rests on; rails (12 px, 13 after rounding) are neither, and a pair with a
// third nail in its gap is part of a rail.
TEST_F(Assets, DefaultNailsFormNoVAndNoLedge) {
    std::string header;
    const std::vector<Nail> nails = default_nails(&header);
    ASSERT_FALSE(nails.empty());
    auto bridged = [&](const Nail& a, const Nail& b) {
        const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
        for (const Nail& c : nails) {
            if (&c == &a || &c == &b || !together(c.kind, a.kind) || !together(c.kind, b.kind)) continue;
            const double t = ((c.x - a.x) * ex + (c.y - a.y) * ey) / len2;
            if (t > 0.05 && t < 0.95 && std::hypot(a.x + t * ex - c.x, a.y + t * ey - c.y) < 10) return true;
        }
        return false;
    };
    for (size_t i = 0; i < nails.size(); ++i)
        for (size_t j = i + 1; j < nails.size(); ++j) {
            const Nail &a = nails[i], &b = nails[j];
            if (!together(a.kind, b.kind)) continue;
            const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y), d = std::hypot(dx, dy);
            const bool v = d > 22 && d < 44 && dy<dx, ledge = d> 13.5 && d <= 22 && dy < 0.6 * dx;
            if ((v || ledge) && !bridged(a, b))
                ADD_FAILURE() << (v ? "V" : "ledge") << " between " << a.x << "," << a.y << " and " << b.x << "," << b.y
                              << " (" << d << " px)";
        }
}

// The committed stage file is what the generator writes.
TEST(AssetStage, CommittedStageFileIsTheGeneratorsOutput) {
    const std::string written =
        (std::filesystem::temp_directory_path() / ("stage_" + std::to_string(::getpid()) + ".bdl")).string();
    ASSERT_EQ(std::system(("'" + std::string(ZENTORA_ASSETGEN) + "' --stage '" + written + "'").c_str()), 0);
    const std::vector<char> generated = read_file(written);
    std::filesystem::remove(written);
    EXPECT_FALSE(generated.empty());
    EXPECT_TRUE(generated ==
                read_file(std::filesystem::path(ZENTORA_SOURCE_DIR) / "content" / "data" / "daidata_01.bdl"))
        << "run zentora_assetgen --stage content/data/daidata_01.bdl";
}

// The face must let the board and its nails show, and the LCD through its opening, while it covers
// what the mask keeps the board out of (the frame and the lower-left panel).
TEST_F(Assets, FaceIsClearOverNailsAndTheLcdAndOpaqueOverTheFrame) {
    const uint32_t fill = 0x00FF00;
    const auto f = shot_over("DATA\\PIC_BASE\\BASE008.png", fill, 1);
    std::string header;
    for (const Nail& n : default_nails(&header)) {
        if (n.kind == 1) {
            EXPECT_EQ(at(f, int(n.x), int(n.y)), fill) << "face covers nail " << n.x << "," << n.y;
        }
    }
    // The opening is the game's LCD window, its corners behind the round frame and its lower edge behind
    // the lamps: clear just inside its left, right and upper edges.
    constexpr board::Rect lcd = board::lcd_window;
    constexpr int mid_x = (lcd.x1 + lcd.x2) / 2, mid_y = (lcd.y1 + lcd.y2) / 2;
    for (auto [x, y] : {std::pair{510, 440},
                        {300, 300},
                        {700, 600},
                        {120, 930},
                        {lcd.x1 + 2, mid_y},
                        {lcd.x2 - 8, mid_y},
                        {mid_x, lcd.y1 + 2}})
        EXPECT_EQ(at(f, x, y), fill) << "face closed at " << x << "," << y;
    for (auto [x, y] : {std::pair{185, 440}, {836, 440}, {20, 1000}, {510, 150}, {1020, 10}})
        EXPECT_NE(at(f, x, y), fill) << "face open at " << x << "," << y;
}

struct SoundCase {
    const char* path;
    double min_s, max_s;
};

const SoundCase sounds[] = {
    {"data\\sound\\h0001.wav", 0.2, 1.0},
    {"data\\sound\\eye-shine1.mp3", 0.8, 2.0},
    {"data\\sound\\robot-startup1.mp3", 1.5, 3.0},
    {"data\\sound\\decision3.wav", 0.2, 1.0},
    {"data\\sound\\MIGIUCHI01.wav", 1.0, 3.0},
    {"data\\sound\\HIDARINI01.wav", 1.0, 3.0},
    {"data\\se\\reach.wav", 0.8, 3.0},
    {"data\\se\\chance.wav", 0.8, 3.0},
    {"data\\se\\win.wav", 1.5, 4.0},
    {"data\\se\\fanfare.mp3", 7.0, 9.0},
    {"data\\se\\st_start.wav", 1.0, 3.0},
    {"data\\se\\miss.wav", 0.4, 2.0},
    {"data\\se\\hit.wav", 0.2, 1.0},
    {"data\\bgm\\bgm_velmora_neorock31.mp3", 60, 90},
    {"data\\bgm\\song_tiskel_karenaihana.mp3", 60, 90},
    {"data\\bgm\\short_song_ranvel_feels_happiness2.mp3", 60, 90},
    {"data\\bgm\\vibgyor.mp3", 60, 90},
    {"data\\bgm\\bgm_velmora_acoustic01b.mp3", 60, 90},
    {"data\\bgm\\bgm_velmora_acoustic04.mp3", 60, 90},
    {"data\\bgm\\bgm_velmora_acoustic07.mp3", 60, 90},
};

// Played once through the kit, a sound is still playing just before its shortest length and has
// ended after its longest.
TEST_F(Assets, EverySoundLoadsAndPlaysForItsLength) {
    for (const SoundCase& c : sounds) {
        kit_set_sound_data_type(c.min_s >= 60 ? 3 : 0);
        int h = kit_load_sound(c.path, 3);
        ASSERT_GT(h, 0) << c.path;
        ASSERT_EQ(kit_play_sound(h, 1, 1), 0) << c.path;
        headless::advance_clock(uint32_t(c.min_s * 1000) - 100);
        EXPECT_EQ(kit_is_sound_playing(h), 1) << c.path << " ended before " << c.min_s << " s";
        headless::advance_clock(uint32_t((c.max_s - c.min_s) * 1000) + 200);
        EXPECT_EQ(kit_is_sound_playing(h), 0) << c.path << " still plays after " << c.max_s << " s";
        kit_stop_sound(h);
    }
}

// A silent take would still have its length; the samples (WAV) or the bit rate the variable-rate
// encoder spent (MP3, where silence costs almost nothing) show that there is sound in it.
TEST_F(Assets, NoSoundIsSilent) {
    for (const SoundCase& c : sounds) {
        std::string rel = c.path;
        for (char& ch : rel)
            if (ch == '\\') ch = '/';
        const std::vector<char> raw = read_file(dist / rel);
        ASSERT_GT(raw.size(), 44u) << rel;
        if (rel.ends_with(".wav")) {
            size_t pos = 12;
            double sum = 0;
            size_t n = 0;
            while (pos + 8 <= raw.size()) {
                uint32_t len = uint8_t(raw[pos + 4]) | uint8_t(raw[pos + 5]) << 8 | uint8_t(raw[pos + 6]) << 16 |
                               uint32_t(uint8_t(raw[pos + 7])) << 24;
                if (std::string(&raw[pos], 4) == "data") {
                    for (size_t i = pos + 8; i + 1 < pos + 8 + len && i + 1 < raw.size(); i += 2, ++n) {
                        int16_t s = int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8);
                        sum += double(s) * s;
                    }
                    break;
                }
                pos += 8 + len + (len & 1);
            }
            ASSERT_GT(n, 0u) << rel;
            EXPECT_GT(std::sqrt(sum / double(n)) / 32768.0, 0.05) << rel;
        } else {
            EXPECT_GT(double(raw.size()) * 8 / c.min_s, 64000.0) << rel;
        }
    }
}

// A song loops by starting again at its first sample. Decoded as the player decodes it, the step from
// the last sample to the first must be no larger than the music's own steps in the 10 ms on either
// side: a larger one is a click at every loop.
TEST(AssetSongs, EverySongLoopsWithoutAClick) {
    for (const SoundCase& c : sounds) {
        if (c.min_s < 60) continue;
        std::string rel = c.path;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        SF_INFO info{};
        SNDFILE* f = sf_open((dist / rel).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << rel;
        const int ch = info.channels;
        std::vector<float> pcm(static_cast<size_t>(info.frames) * static_cast<size_t>(ch));
        const sf_count_t n = sf_readf_float(f, pcm.data(), info.frames);
        sf_close(f);
        ASSERT_GE(n, sf_count_t(60) * info.samplerate) << rel;
        auto at = [&](sf_count_t i, int q) { return double(pcm[size_t(((i % n) + n) % n) * size_t(ch) + size_t(q)]); };
        const sf_count_t w = info.samplerate / 100;
        for (int q = 0; q < ch; ++q) {
            double sum = 0;
            int steps = 0;
            for (sf_count_t i = n - w; i < n + w; ++i) {
                if (i == n - 1) continue;  // the seam itself
                const double d = at(i + 1, q) - at(i, q);
                sum += d * d;
                ++steps;
            }
            const double typical = std::sqrt(sum / steps), seam = std::fabs(at(0, q) - at(n - 1, q));
            EXPECT_LE(seam, typical) << rel << " channel " << q << ": loop seam step " << seam;
        }
    }
}

// Ogg Theora with a Vorbis track: the picture size from the Theora identification header, a Vorbis
// stream beside it, and the length from the last video granule.
TEST_F(Assets, MoviesAreTheoraWithVorbisAtTheirSizeAndLength) {
    struct {
        const char* file;
        int w, h;
        double min_s, max_s;
    } cases[] = {{"data/movie/win_big.ogv", 640, 480, 5.0, 7.0}, {"data/movie/st_start.ogv", 320, 240, 3.0, 5.0}};
    for (const auto& c : cases) {
        const std::vector<char> raw = read_file(dist / c.file);
        ASSERT_GT(raw.size(), 1000u) << c.file;
        const std::string s(raw.begin(), raw.end());
        ASSERT_EQ(s.rfind("OggS", 0), 0u) << c.file;
        size_t th = s.find("\x80theora");
        ASSERT_NE(th, std::string::npos) << c.file;
        EXPECT_NE(s.find("\x01vorbis"), std::string::npos) << c.file;
        auto b = [&](size_t i) { return uint32_t(uint8_t(s[th + i])); };
        const int pic_w = int(b(14) << 16 | b(15) << 8 | b(16)), pic_h = int(b(17) << 16 | b(18) << 8 | b(19));
        EXPECT_EQ(pic_w, c.w) << c.file;
        EXPECT_EQ(pic_h, c.h) << c.file;
        const uint32_t fps_n = b(22) << 24 | b(23) << 16 | b(24) << 8 | b(25);
        const uint32_t fps_d = b(26) << 24 | b(27) << 16 | b(28) << 8 | b(29);
        const int shift = int((b(40) & 0x03) << 3 | b(41) >> 5);
        const uint32_t video_serial = uint8_t(s[th - 28 + 14]) | uint8_t(s[th - 28 + 15]) << 8 |
                                      uint8_t(s[th - 28 + 16]) << 16 | uint32_t(uint8_t(s[th - 28 + 17])) << 24;
        // The last page of the video stream carries the last frame's granule.
        int64_t last = -1;
        for (size_t p = s.find("OggS"); p != std::string::npos && p + 27 <= s.size(); p = s.find("OggS", p + 4)) {
            uint32_t serial = 0;
            for (int k = 3; k >= 0; --k) serial = serial << 8 | uint8_t(s[p + 14 + size_t(k)]);
            if (serial != video_serial) continue;
            int64_t g = 0;
            for (int k = 7; k >= 0; --k) g = g << 8 | uint8_t(s[p + 6 + size_t(k)]);
            if (g >= 0) last = g;
        }
        ASSERT_GT(last, 0) << c.file;
        ASSERT_GT(fps_n, 0u);
        const double frames = double((last >> shift) + (last & ((int64_t(1) << shift) - 1)));
        const double secs = frames * fps_d / fps_n;
        EXPECT_GE(secs, c.min_s) << c.file;
        EXPECT_LE(secs, c.max_s) << c.file;
    }
}

}  // namespace
