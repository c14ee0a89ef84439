// Background loading: handles come back at once and report loading until the loader thread is done;
// failed background loads end the wait and then refuse to play; jobs run in order on one thread; a
// handle deleted while it loads stays harmless. The loader is held on a gate where a test must see the
// loading state, so nothing depends on how fast the thread is.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "test_movie_fixture.h"
#include "test_sound_fixtures.h"

namespace {

using kit_internal::SoundFileFormat;
using sound_test::KitWithFiles;
using sound_test::peak;

// A job that keeps the loader thread waiting until open() is called.
class Gate {
public:
    // Submits `hold` at once. Every job submitted after the gate then waits behind it until `open`
    // is called.
    Gate() { kit_internal::loader_submit(&Gate::hold, this); }
    // The job may not have started yet: it must be over before the gate goes away.
    ~Gate() {
        // Opens first so that `hold` can finish, then waits for `passed_`. Otherwise `hold` could
        // still touch the gate after it is destroyed.
        open();
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return passed_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_);
        // Setting the flag under the mutex makes sure the waiter's predicate sees it. notify_all
        // wakes both `hold` and a waiting destructor.
        open_ = true;
        cv_.notify_all();
    }

private:
    static void hold(void* self) {
        auto* g = static_cast<Gate*>(self);
        std::unique_lock<std::mutex> lock(g->m_);
        // The predicate covers spurious wakeups and the case where `open` was called before the
        // job started.
        g->cv_.wait(lock, [g] { return g->open_; });
        // `passed_` is set under the same mutex that the destructor waits on.
        g->passed_ = true;
        g->cv_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    bool passed_ = false;
};

// Returns once every job submitted so far has run.
void drain_loader() {
    // Jobs run in submission order, so once this marker job sets the flag, every earlier job has
    // run.
    std::atomic<bool> done{false};
    kit_internal::loader_submit([](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }, &done);
    // Polls every 5 ms, up to 4000 times, which is about 20 s, before failing.
    for (int i = 0; i < 4000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(done.load()) << "the loader thread never got to the last job";
}

class AsyncLoad : public KitWithFiles {
protected:
    // Every test in this fixture starts with background loading on.
    void SetUp() override {
        KitWithFiles::SetUp();
        ASSERT_EQ(kit_set_async_load(1), 0);
    }
    void TearDown() override {
        // The gate is destroyed before the base teardown, so the blocked loader job is released
        // and has finished first.
        gate_.reset();
        KitWithFiles::TearDown();
    }
    // Calling this again replaces the old gate, and its destructor opens it.
    void close_gate() { gate_ = std::make_unique<Gate>(); }
    void open_gate() { gate_->open(); }

    std::unique_ptr<Gate> gate_;
};

class AsyncSound : public AsyncLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(AsyncSound, ReportsLoadingThenReadyAndThenPlays) {
    std::string file = tone("fx.wav", SoundFileFormat::wav, 44100, 1, 0.5, 0, 0.25);
    // The parameter picks data type 3 for the "streamed" instance and 0 for "memory".
    kit_set_sound_data_type(GetParam() ? 3 : 0);
    close_gate();
    // The handle comes back while the loader is still held, so it reports loading and refuses to
    // play.
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_is_loading(h), 1);
    EXPECT_EQ(kit_play_sound(h, 1, 1), -1) << "played while still loading";
    EXPECT_EQ(kit_is_sound_playing(h), -1);
    // The 100 ms wait shows that the gate, not timing, keeps the handle loading.
    kit_wait_ms(100);
    EXPECT_EQ(kit_is_loading(h), 1);
    open_gate();
    EXPECT_EQ(wait_loaded(h), 0);
    ASSERT_EQ(kit_set_sound_volume(178, h), 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    EXPECT_EQ(kit_is_sound_playing(h), 1);
    EXPECT_NEAR(sound_test::mean(render(480), 0), 0.25f * 0.40714f, 1e-3);
    // The 0.5 s tone has ended after 600 ms.
    kit_wait_ms(600);
    EXPECT_EQ(kit_is_sound_playing(h), 0);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndStreamed, AsyncSound, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "streamed" : "memory"; });

TEST_F(AsyncLoad, AMovieLoadsInTheBackgroundAndDrawsNothingMeanwhile) {
    std::string movie = path("clip.ogv");
    ASSERT_TRUE(movie_test::write_movie(movie, 64, 48, 8, 8, true));
    close_gate();
    int h = kit_load_picture(movie.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_is_loading(h), 1);
    EXPECT_EQ(kit_play_movie(h, 1), -1);
    kit_draw_picture(0, 0, h, 0);
    kit_flip_screen();
    // Index 24*640+32 is the pixel at x 32, y 24 of the 640-wide frame, inside where a 64×48 movie
    // at the origin would draw.
    EXPECT_EQ(headless::last_frame()[24 * 640 + 32], 0u) << "a loading movie drew";
    open_gate();
    EXPECT_EQ(wait_loaded(h), 0);
    int w = 0, hh = 0;
    ASSERT_EQ(kit_get_picture_size(h, &w, &hh), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(hh, 48);
    ASSERT_EQ(kit_play_movie(h, 1), 0);
    // The movie is written with sound, so playing it produces audio.
    EXPECT_GT(peak(render(4800)), 0.3f);
}

struct FailCase {
    const char* name;
    bool movie;  // loaded as a picture and started with kit_play_movie
};

class AsyncFailure : public AsyncLoad, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AsyncFailure, AFailedBackgroundLoadEndsTheWaitAndRefusesToPlay) {
    const FailCase& c = GetParam();
    std::string p;
    if (c.movie) {
        // An Ogg file whose first stream is Theora, cut before its headers are complete.
        std::string whole = path("whole.ogv");
        ASSERT_TRUE(movie_test::write_movie(whole, 64, 48, 8, 8, true));
        std::ifstream in(whole, std::ios::binary);
        // Keeps only the first 200 bytes of the valid movie.
        std::string head(200, '\0');
        in.read(head.data(), 200);
        p = text_file(c.name, head);
    } else {
        p = text_file(c.name, "RIFF, but nothing a decoder can read\n");
    }
    close_gate();
    int h = c.movie ? kit_load_picture(p.c_str()) : kit_load_sound(p.c_str(), 3);
    // Only the file's existence is checked at load time. The decoder's failure shows up later, on
    // the loader thread.
    ASSERT_GT(h, 0) << "an existing file is accepted at once";
    EXPECT_EQ(kit_is_loading(h), 1);
    open_gate();
    // The wait ends with 0 even though the load failed. The refusal to play is what reveals the
    // failure.
    EXPECT_EQ(wait_loaded(h), 0);
    if (c.movie) {
        EXPECT_EQ(kit_play_movie(h, 1), -1);
        kit_draw_picture(0, 0, h, 0);
        kit_flip_screen();
        EXPECT_EQ(headless::last_frame()[24 * 640 + 32], 0u);
    } else {
        EXPECT_EQ(kit_play_sound(h, 1, 1), -1);
        EXPECT_EQ(kit_is_sound_playing(h), -1);
        EXPECT_EQ(kit_stop_sound(h), -1);
    }
    EXPECT_EQ(peak(render(480)), 0.0f);
    kit_delete_handle(h);
    // After deletion the handle is unknown, so it reports -1.
    EXPECT_EQ(kit_is_loading(h), -1);
}

INSTANTIATE_TEST_SUITE_P(Files, AsyncFailure, ::testing::Values(FailCase{"bad.wav", false}, FailCase{"bad.ogv", true}),
                         [](const auto& info) { return info.param.movie ? "movie" : "sound"; });

TEST_F(AsyncLoad, AMissingFileIsRefusedAtOnce) {
    // A missing file is refused before anything is queued, with either data type.
    EXPECT_EQ(kit_load_sound(path("gone.wav").c_str(), 3), -1);
    kit_set_sound_data_type(3);
    EXPECT_EQ(kit_load_sound(path("gone.mp3").c_str(), 3), -1);
}

TEST_F(AsyncLoad, AFolderIsRefusedAtOnceLikeASynchronousLoad) {
    const std::string folder = path("sounds.wav");
    std::filesystem::create_directories(folder);
    // A folder named like a sound is refused with both data types, both asynchronously and
    // synchronously. Background loading is switched back on after each synchronous try.
    for (int data_type : {0, 3}) {
        kit_set_sound_data_type(data_type);
        EXPECT_EQ(kit_load_sound(folder.c_str(), 3), -1) << "data type " << data_type;
        kit_set_async_load(0);
        EXPECT_EQ(kit_load_sound(folder.c_str(), 3), -1) << "synchronous, data type " << data_type;
        kit_set_async_load(1);
    }
    EXPECT_EQ(kit_load_picture(folder.c_str()), -1);
}

TEST_F(AsyncLoad, SwitchedOffLoadsAreReadyWhenTheyReturn) {
    std::string file = tone("fx.wav", SoundFileFormat::wav, 44100, 1, 0.5, 0, 0.25);
    close_gate();  // the loader is busy: a synchronous load must not need it
    ASSERT_EQ(kit_set_async_load(0), 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_is_loading(h), 0);
    EXPECT_EQ(kit_play_sound(h, 1, 1), 0);
}

TEST_F(AsyncLoad, IsLoadingOfNoHandleIsMinusOne) {
    int deleted = kit_make_canvas(4, 4, 1);
    kit_delete_handle(deleted);
    // Handle 0, -1, a deleted canvas and a number never issued all count as no handle.
    for (int h : {0, -1, deleted, 987654}) EXPECT_EQ(kit_is_loading(h), -1) << h;
}

TEST_F(AsyncLoad, DeletingAHandleWhileItLoadsIsHarmless) {
    std::string file = tone("fx.wav", SoundFileFormat::wav, 44100, 2, 0.5, 0, 0.25);
    std::string movie = path("clip.ogv");
    ASSERT_TRUE(movie_test::write_movie(movie, 64, 48, 8, 8, true));
    close_gate();
    int hs = kit_load_sound(file.c_str(), 3);
    int hm = kit_load_picture(movie.c_str());
    ASSERT_GT(hs, 0);
    ASSERT_GT(hm, 0);
    kit_delete_handle(hs);
    kit_delete_handle(hm);
    open_gate();
    // Waits until the loader has processed both deleted handles' jobs before checking them.
    drain_loader();
    EXPECT_EQ(kit_is_loading(hs), -1);
    EXPECT_EQ(kit_is_loading(hm), -1);
    EXPECT_EQ(kit_play_sound(hs, 1, 1), -1);
    EXPECT_EQ(kit_play_movie(hm, 1), -1);
    EXPECT_EQ(peak(render(480)), 0.0f);
}

// The loader publishing, the audio thread mixing and the main thread playing and deleting, all at once.
TEST_F(AsyncLoad, LoadsPlaysAndDeletesRaceNeitherTheLoaderNorTheAudioThread) {
    std::string movie = path("clip.ogv");
    ASSERT_TRUE(movie_test::write_movie(movie, 32, 16, 8, 4, true));
    std::string fx = tone("fx.wav", SoundFileFormat::wav, 22050, 1, 0.3, 500, 0.2);
    std::string song = tone("song.ogg", SoundFileFormat::ogg_vorbis, 44100, 2, 0.5, 300, 0.2);
    std::atomic<bool> stop{false};
    // Mixes 256 stereo frames at a time, nonstop, while the main thread loads, plays and deletes.
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (!stop.load()) kit_internal::mixer_render(buf.data(), 256);
    });
    int m = 0, s = 0;
    for (int i = 0; i < 60; ++i) {
        // Alternates the sound data type. Two iterations in three load the song and the rest load
        // the short effect.
        kit_set_sound_data_type(i % 2 ? 3 : 0);
        // On the first iteration both handles are 0, so the stop and delete calls get no handle.
        kit_delete_handle(m);  // loading, playing or already ended
        kit_stop_sound(s);
        kit_delete_handle(s);
        m = kit_load_picture(movie.c_str());
        s = kit_load_sound((i % 3 ? song : fx).c_str(), 3);
        ASSERT_GT(m, 0);
        ASSERT_GT(s, 0);
        // Every fourth iteration skips the wait, so the next iteration deletes handles that may
        // still be loading.
        if (i % 4 == 0) continue;  // deleted while it still loads, most likely
        ASSERT_EQ(wait_loaded(m), 0);
        ASSERT_EQ(wait_loaded(s), 0);
        ASSERT_EQ(kit_play_movie(m, 1), 0) << i;
        ASSERT_EQ(kit_play_sound(s, i % 5 ? 1 : 3, 1), 0) << i;
        kit_draw_picture(0, 0, m, 0);
        kit_wait_ms(50);
    }
    kit_delete_handle(m);
    kit_delete_handle(s);
    // Makes sure no load finishes after the last delete, and only then stops the audio thread.
    drain_loader();
    stop.store(true);
    audio.join();
    EXPECT_EQ(peak(render(480)), 0.0f) << "something deleted still sounds";
}

TEST_F(AsyncLoad, JobsRunInOrderOnOneThreadThatIsNotTheCallers) {
    struct Record {
        std::mutex m;
        std::vector<int> order;
        std::vector<std::thread::id> threads;
    } rec;
    struct Arg {
        Record* rec;
        int index;
    };
    std::vector<Arg> args;
    // The vector is filled before anything is submitted, so no later push_back can move an `Arg`
    // that a job points to.
    for (int i = 0; i < 20; ++i) args.push_back({&rec, i});
    for (Arg& a : args)
        kit_internal::loader_submit(
            [](void* p) {
                auto* arg = static_cast<Arg*>(p);
                std::lock_guard<std::mutex> lock(arg->rec->m);
                arg->rec->order.push_back(arg->index);
                arg->rec->threads.push_back(std::this_thread::get_id());
            },
            &a);
    drain_loader();
    // The lock is taken before reading the record.
    std::lock_guard<std::mutex> lock(rec.m);
    ASSERT_EQ(rec.order.size(), 20u);
    // Jobs must run in submission order and all on one thread, which is not the test's own thread.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rec.order[static_cast<size_t>(i)], i);
    for (auto id : rec.threads) {
        EXPECT_EQ(id, rec.threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(AsyncLoad, ShutdownWaitsForPendingLoadsAndTheLoaderServesTheNextRun) {
    std::string file = tone("fx.wav", SoundFileFormat::wav, 44100, 1, 0.2, 0, 0.25);
    // Five loads are queued and kit_shutdown is called right away, while the loader may still be
    // working through them.
    for (int i = 0; i < 5; ++i) ASSERT_GT(kit_load_sound(file.c_str(), 3), 0);
    kit_shutdown();  // joins the loader with its queue still running
    headless::enable(0);
    // Headless mode and background loading are set again, since this test starts a new run itself.
    ASSERT_EQ(kit_startup(), 0);
    kit_set_async_load(1);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    // A load in the new run finishing shows that the loader works again after shutdown.
    EXPECT_EQ(wait_loaded(h), 0);
    EXPECT_EQ(kit_play_sound(h, 1, 1), 0);
}

}  // namespace
