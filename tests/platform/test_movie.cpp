// Movies as pictures on the headless host: the frame drawn follows virtual time from the play, the last
// frame stays, the size is the frame's, an undrawn movie plays on with its sound, deleting it silences
// it, and what is no movie is told apart or refused.
#include "test_movie_fixture.h"
#include "test_sound_fixtures.h"

#include <cairo.h>

#include "platform/win32.h"

namespace {

using movie_test::nearest;
using movie_test::palette;
using sound_test::KitWithFiles;
using sound_test::peak;

constexpr int fps = 8;
constexpr int frame_count = 8;

class Movie : public KitWithFiles {
protected:
    void SetUp() override {
        KitWithFiles::SetUp();
        movie_ = path("clip.ogv");
        ASSERT_TRUE(movie_test::write_movie(movie_, 64, 48, fps, frame_count, true));
    }

    // Draws the picture at (100, 50), flips, and gives the palette index seen at the movie's centre.
    int shown(int handle) {
        kit_clear_screen();
        kit_draw_picture(100, 50, handle, 0);
        kit_flip_screen();
        const auto& frame = headless::last_frame();
        int d2 = 0;
        int idx = nearest(frame[static_cast<size_t>(50 + 24) * 640 + 100 + 32], &d2);
        return d2 < 40 * 40 ? idx : -1;
    }

    std::string movie_;
};

TEST_F(Movie, OpensAsAPictureOfTheFramesSizeShowingTheFirstFrame) {
    int h = kit_load_picture(movie_.c_str());
    ASSERT_GT(h, 0);
    int w = 0, hh = 0;
    ASSERT_EQ(kit_get_picture_size(h, &w, &hh), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(hh, 48);
    EXPECT_EQ(shown(h), 0);
    kit_wait_ms(500);
    EXPECT_EQ(shown(h), 0) << "a movie not started moved on";
    // The whole frame is the movie's: its corners too, and nothing beyond it.
    const auto& frame = headless::last_frame();
    EXPECT_EQ(nearest(frame[50 * 640 + 100]), 0);
    EXPECT_EQ(nearest(frame[(50 + 47) * 640 + 100 + 63]), 0);
    EXPECT_EQ(frame[(50 + 48) * 640 + 100 + 63], 0u);
    EXPECT_EQ(frame[(50 + 47) * 640 + 100 + 64], 0u);
}

TEST_F(Movie, APictureSmallerThanItsEncodedFrameHasThePicturesSize) {
    std::string small = path("small.ogv");
    ASSERT_TRUE(movie_test::write_movie(small, 40, 22, fps, 2, false));  // encoded as 48 x 32
    int h = kit_load_picture(small.c_str());
    ASSERT_GT(h, 0);
    int w = 0, hh = 0;
    ASSERT_EQ(kit_get_picture_size(h, &w, &hh), 0);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(hh, 22);
    kit_draw_picture(100, 50, h, 0);
    kit_flip_screen();
    const auto& frame = headless::last_frame();
    EXPECT_EQ(nearest(frame[50 * 640 + 100]), 0);
    EXPECT_EQ(nearest(frame[(50 + 21) * 640 + 100 + 39]), 0);
    EXPECT_EQ(frame[(50 + 22) * 640 + 100 + 39], 0u);
    EXPECT_EQ(frame[(50 + 21) * 640 + 100 + 40], 0u);
}

TEST_F(Movie, DrawingShowsTheFrameDueAtTheVirtualTimeThenKeepsTheLast) {
    int h = kit_load_picture(movie_.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    const uint32_t start = timeGetTime();
    std::vector<int> seen;
    for (int flip = 0; flip < 90; ++flip) {
        const uint32_t elapsed = timeGetTime() - start;
        const int due = std::min<int>(frame_count - 1, static_cast<int>(elapsed * fps / 1000));
        const int got = shown(h);
        ASSERT_EQ(got, due) << "at " << elapsed << " ms";
        if (seen.empty() || seen.back() != got) seen.push_back(got);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    kit_wait_ms(3000);
    EXPECT_EQ(shown(h), frame_count - 1);
}

TEST_F(Movie, AMovieNotDrawnPlaysOnWithItsSound) {
    int h = kit_load_picture(movie_.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    kit_wait_ms(600);
    EXPECT_GT(peak(render(480)), 0.3f) << "the sound track does not play";
    EXPECT_EQ(shown(h), 4);  // 600 ms in: the fifth frame, decoded through the ones skipped
    kit_wait_ms(1000);
    EXPECT_EQ(peak(render(480)), 0.0f) << "the sound track outlived the movie";
    EXPECT_EQ(shown(h), frame_count - 1);
}

TEST_F(Movie, PlayingAgainStartsFromTheFirstFrame) {
    int h = kit_load_picture(movie_.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    kit_wait_ms(2000);
    EXPECT_EQ(shown(h), frame_count - 1);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    EXPECT_EQ(shown(h), 0);
    EXPECT_GT(peak(render(4800)), 0.3f);
    kit_wait_ms(300);
    EXPECT_EQ(shown(h), 2);
}

TEST_F(Movie, DeletingTheMovieStopsItAndItsSound) {
    int h = kit_load_picture(movie_.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    kit_wait_ms(100);
    EXPECT_GT(peak(render(480)), 0.3f);
    kit_delete_handle(h);
    EXPECT_EQ(peak(render(480)), 0.0f);
    EXPECT_EQ(kit_play_movie(h, 1), -1);
    int w = 0, hh = 0;
    EXPECT_EQ(kit_get_picture_size(h, &w, &hh), -1);
}

TEST_F(Movie, AMovieWithoutSoundPlaysSilently) {
    std::string mute = path("mute.ogv");
    ASSERT_TRUE(movie_test::write_movie(mute, 64, 48, fps, 4, false));
    int h = kit_load_picture(mute.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    EXPECT_EQ(peak(render(4800)), 0.0f);
    kit_wait_ms(250);
    EXPECT_EQ(shown(h), 2);
}

TEST_F(Movie, PlayMovieRefusesWhatIsNoMovie) {
    int canvas = kit_make_canvas(16, 16, 0);
    std::string song = tone("song.ogg", kit_internal::SoundFileFormat::ogg_vorbis, 44100, 1, 0.5, 440, 0.5);
    int sound = kit_load_sound(song.c_str(), 3);
    ASSERT_GT(sound, 0);
    for (int h : {0, -1, canvas, sound, 4242}) EXPECT_EQ(kit_play_movie(h, 1), -1) << h;
}

// Frame 1 repeated by three empty packets: frames 2 to 4 look as frame 1, whether the frame shown
// before was frame 0, frame 1 or one of the repeats, and whether frame 1 was ever shown.
TEST_F(Movie, ARepeatedFrameShowsThePictureBeforeIt) {
    movie_test::MovieRecipe recipe;
    recipe.frames = 3;  // shown as frames 0, 1 (and 2 to 4), 5
    recipe.repeats = {0, 3};
    const std::string file = path("repeats.ogv");
    ASSERT_TRUE(movie_test::write_movie(file, recipe));
    const int h = kit_load_picture(file.c_str());
    ASSERT_GT(h, 0);
    struct Row {
        std::vector<int> waits;  // ms before each draw
        std::vector<int> colours;
    } rows[] = {
        {{0, 130, 125, 125, 125, 125}, {0, 1, 1, 1, 1, 2}},  // every frame
        {{400}, {1}},                                        // straight to a repeat
        {{550, 150}, {1, 2}},
        {{260, 400}, {1, 2}},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(kit_play_movie(h, 1), 0);
        for (size_t i = 0; i < r.waits.size(); ++i) {
            kit_wait_ms(r.waits[i]);
            EXPECT_EQ(shown(h), r.colours[i]) << "draw " << i << " of a play drawn after " << r.waits[0] << " ms";
        }
    }
}

// Movies of a known content, and their frames as the kit showed them when they were written (the
// *_frames.png strips, frame k at x = k * width): each picture's top eight rows hold its frame index in
// 8-pixel blocks, white for a 1 bit, lowest bit first; the rest is a pattern of strong colours and sharp
// edges that changes with the frame. The cases cover 4:2:0 with the picture at the frame's corner, 4:2:0
// with the picture at an odd offset and of odd size, 4:2:2 and 4:4:4.
struct ReferenceCase {
    const char* name;
    int w, h;
    const char* indices;  // the frame index shown at each flip from the play, in base 36
};

class MovieReference : public Movie, public ::testing::WithParamInterface<ReferenceCase> {
protected:
    static std::string fixture(const std::string& file) {
        return std::string(ZENTORA_SOURCE_DIR) + "/tests/platform/fixtures/" + file;
    }
    // The index in the drawn picture's top rows, the picture at (100, 50) of the last frame.
    static int index_shown(int w) {
        const auto& frame = headless::last_frame();
        int index = 0;
        for (int bit = 0; bit < std::min(5, w / 8); ++bit) {
            const uint32_t p = frame[static_cast<size_t>(50 + 4) * 640 + 100 + 8 * bit + 4];
            if (((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3 > 128) index |= 1 << bit;
        }
        return index;
    }
    // The largest difference of a colour channel between the drawn picture and frame index of the strip.
    static int difference(cairo_surface_t* strip, int index, int w, int h) {
        const auto& frame = headless::last_frame();
        const uint8_t* data = cairo_image_surface_get_data(strip);
        const int stride = cairo_image_surface_get_stride(strip);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t want =
                    reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[index * w + x];
                const uint32_t got = frame[static_cast<size_t>(50 + y) * 640 + 100 + x];
                for (int shift : {16, 8, 0})
                    worst = std::max(worst, std::abs(static_cast<int>((want >> shift) & 255) -
                                                     static_cast<int>((got >> shift) & 255)));
            }
        return worst;
    }
};

TEST_P(MovieReference, ShowsTheSameFrameAtTheSameFlipWithTheSamePixels) {
    const ReferenceCase& c = GetParam();
    cairo_surface_t* strip = cairo_image_surface_create_from_png(fixture(std::string(c.name) + "_frames.png").c_str());
    ASSERT_EQ(cairo_surface_status(strip), CAIRO_STATUS_SUCCESS);
    const int h = kit_load_picture(fixture(std::string(c.name) + ".ogv").c_str());
    ASSERT_GT(h, 0);
    int w = 0, hh = 0;
    ASSERT_EQ(kit_get_picture_size(h, &w, &hh), 0);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(hh, c.h);
    const std::string indices = c.indices;
    // Drawn at every flip; played again and drawn at every third flip only, so that pictures are
    // decoded on the way but never shown; and played again with a pause of real time before each
    // flip, so that the decoding runs ahead of the frames instead of behind them.
    struct Pass {
        int every;
        bool pause;
    };
    for (const Pass pass : {Pass{1, false}, Pass{3, false}, Pass{1, true}}) {
        const int every = pass.every;
        SCOPED_TRACE(testing::Message() << "drawn every " << every << " flips" << (pass.pause ? ", pausing" : ""));
        ASSERT_EQ(kit_play_movie(h, 1), 0);
        for (size_t flip = 0; flip < indices.size(); ++flip) {
            if (pass.pause) std::this_thread::sleep_for(std::chrono::milliseconds(3));
            kit_clear_screen();
            if (flip % every == 0) kit_draw_picture(100, 50, h, 0);
            kit_flip_screen();
            if (flip % every != 0) continue;
            const int want = static_cast<int>(std::string("0123456789abcdefghijklmnopqrstuvwxyz").find(indices[flip]));
            const int got = index_shown(c.w);
            ASSERT_EQ(got, want) << "at flip " << flip;
            EXPECT_LE(difference(strip, got, c.w, c.h), 2) << "frame " << got << " at flip " << flip;
        }
    }
    cairo_surface_destroy(strip);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MovieReference,
    ::testing::Values(ReferenceCase{"movie_420", 48, 32, "000112233445566777777777"},  // 30000/1001 a second
                      ReferenceCase{"movie_420_odd", 37, 21, "000000001111111222222223333333444444444444444"},
                      ReferenceCase{"movie_422", 40, 22, "00000011111122222233333333333333"},
                      ReferenceCase{"movie_444", 40, 22, "00000011111122222233333333333333"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file's streams in any order: the video first, the sound first, or a Skeleton before both.
std::string order_name(movie_test::MovieRecipe::Order order) {
    switch (order) {
    case movie_test::MovieRecipe::theora_first: return "theora_first";
    case movie_test::MovieRecipe::vorbis_first: return "vorbis_first";
    case movie_test::MovieRecipe::skeleton_first: return "skeleton_first";
    }
    return "?";
}

class MovieStreamOrder : public Movie, public ::testing::WithParamInterface<movie_test::MovieRecipe::Order> {};

TEST_P(MovieStreamOrder, PlaysItsPicturesAndItsSound) {
    movie_test::MovieRecipe recipe;
    recipe.sound = true;
    recipe.order = GetParam();
    const std::string file = path("ordered.ogv");
    ASSERT_TRUE(movie_test::write_movie(file, recipe));
    EXPECT_TRUE(kit_internal::is_movie_file(file));
    const int h = kit_load_picture(file.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(shown(h), 0);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    kit_wait_ms(600);
    EXPECT_GT(peak(render(480)), 0.3f) << "the sound track does not play";
    EXPECT_EQ(shown(h), 4);
    kit_wait_ms(1000);
    EXPECT_EQ(shown(h), frame_count - 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, MovieStreamOrder,
                         ::testing::Values(movie_test::MovieRecipe::theora_first, movie_test::MovieRecipe::vorbis_first,
                                           movie_test::MovieRecipe::skeleton_first),
                         [](const auto& info) { return order_name(info.param); });

struct FileKindCase {
    const char* name;
    enum { movie, vorbis_only, wav, truncated_movie, missing } kind;
    bool is_movie;
    bool loads;  // kit_load_picture gives a handle
};

class MovieFileKind : public Movie, public ::testing::WithParamInterface<FileKindCase> {};

TEST_P(MovieFileKind, OnlyAnOggWithATheoraStreamIsAMovie) {
    const FileKindCase& c = GetParam();
    std::string p = path(c.name);
    switch (c.kind) {
    case FileKindCase::movie: p = movie_; break;
    case FileKindCase::vorbis_only:
        tone(c.name, kit_internal::SoundFileFormat::ogg_vorbis, 44100, 1, 0.5, 440, 0.5);
        break;
    case FileKindCase::wav: tone(c.name, kit_internal::SoundFileFormat::wav, 44100, 1, 0.5, 440, 0.5); break;
    case FileKindCase::truncated_movie: {
        std::ifstream in(movie_, std::ios::binary);
        std::string head(200, '\0');
        in.read(head.data(), 200);
        text_file(c.name, head);
        break;
    }
    case FileKindCase::missing: break;
    }
    EXPECT_EQ(kit_internal::is_movie_file(p), c.is_movie) << c.name;
    int h = kit_load_picture(p.c_str());
    EXPECT_EQ(h > 0, c.loads) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, MovieFileKind,
                         ::testing::Values(FileKindCase{"clip.ogv", FileKindCase::movie, true, true},
                                           FileKindCase{"voice.ogg", FileKindCase::vorbis_only, false, false},
                                           FileKindCase{"voice.wav", FileKindCase::wav, false, false},
                                           FileKindCase{"cut.ogv", FileKindCase::truncated_movie, true, false},
                                           FileKindCase{"none.ogv", FileKindCase::missing, false, false}),
                         [](const auto& info) {
                             switch (info.param.kind) {
                             case FileKindCase::movie: return "theora_movie";
                             case FileKindCase::vorbis_only: return "ogg_with_vorbis_only";
                             case FileKindCase::wav: return "wav";
                             case FileKindCase::truncated_movie: return "movie_cut_after_200_bytes";
                             case FileKindCase::missing: return "missing_file";
                             }
                             return "unknown";
                         });

}  // namespace
