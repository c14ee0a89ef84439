// movie.cpp: Ogg Theora movies shown as pictures. The picture's pixels hold the movie's frame. While a
// movie plays, a worker thread of its own decodes its frames in order and converts them to RGB (libyuv)
// a few frames ahead; each time the picture is drawn, movie_refresh takes the frame due at the current
// time from the worker, waiting for it if it is not there yet, so that the frame shown at a time is the
// same however fast the worker runs. A Vorbis track in the same file plays through the mixer from its
// own reader of the file, so a hidden movie's sound goes on without anyone drawing it. After the last
// frame the picture keeps it.
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>
#include <libyuv/convert_argb.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_internal.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/win32.h"

namespace kit_internal {

namespace {

bool is_theora_header(const ogg_packet& op) {
    return op.bytes >= 7 && op.packet[0] == 0x80 && std::memcmp(op.packet + 1, "theora", 6) == 0;
}

bool is_vorbis_header(const ogg_packet& op) {
    return op.bytes >= 7 && op.packet[0] == 0x01 && std::memcmp(op.packet + 1, "vorbis", 6) == 0;
}

// The packets of one logical stream of an Ogg file, chosen by its first packet; other streams' pages
// are skipped.
class OggTrack {
public:
    OggTrack() { ogg_sync_init(&sync_); }
    ~OggTrack() {
        close();
        ogg_sync_clear(&sync_);
    }
    OggTrack(const OggTrack&) = delete;
    OggTrack& operator=(const OggTrack&) = delete;

    // Opens path and finds the first stream whose first packet passes want, wherever it stands among
    // the streams that the file starts (a Skeleton or the sound may come before the video).
    bool open(const std::string& path, bool (*want)(const ogg_packet&)) {
        close();
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) return false;
        ogg_page page;
        while (next_page(&page)) {
            if (!ogg_page_bos(&page)) {
                // The headers of all streams come first; this page already carries data.
                if (found_ && ogg_page_serialno(&page) == serial_) ogg_stream_pagein(&stream_, &page);
                return found_;
            }
            if (found_) continue;
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            ogg_packet op;
            if (ogg_stream_packetpeek(&test, &op) == 1 && want(op)) {
                stream_ = test;  // takes over test's buffers
                serial_ = ogg_page_serialno(&page);
                found_ = true;
            } else {
                ogg_stream_clear(&test);
            }
        }
        return found_;
    }

    // The next packet of the stream; false at its end. The packet stays valid until the next call.
    bool next_packet(ogg_packet* op) {
        if (!found_) return false;
        for (;;) {
            const int r = ogg_stream_packetout(&stream_, op);
            if (r == 1) return true;
            if (r < 0) continue;  // a gap in the data: skip to what follows
            ogg_page page;
            if (!next_page(&page)) return false;
            if (ogg_page_serialno(&page) == serial_) ogg_stream_pagein(&stream_, &page);
        }
    }

    void close() {
        if (found_) ogg_stream_clear(&stream_);
        found_ = false;
        if (file_) std::fclose(file_);
        file_ = nullptr;
        ogg_sync_reset(&sync_);
    }

private:
    bool next_page(ogg_page* page) {
        for (;;) {
            const int r = ogg_sync_pageout(&sync_, page);
            if (r == 1) return true;
            if (r < 0) continue;  // skipped garbage before a page
            char* buf = ogg_sync_buffer(&sync_, 4096);
            const size_t n = std::fread(buf, 1, 4096, file_);
            if (n == 0) return false;
            ogg_sync_wrote(&sync_, static_cast<long>(n));
        }
    }

    std::FILE* file_ = nullptr;
    ogg_sync_state sync_;
    ogg_stream_state stream_{};
    int serial_ = 0;
    bool found_ = false;
};

// The Vorbis track of a movie file, decoded while it plays.
class VorbisSource final : public StreamSource {
public:
    explicit VorbisSource(std::string path) : path_(std::move(path)) {}
    ~VorbisSource() override { close(); }

    bool open() {
        close();
        if (!track_.open(path_, is_vorbis_header)) return false;
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        info_ready_ = true;
        ogg_packet op;
        for (int i = 0; i < 3; ++i)
            if (!track_.next_packet(&op) || vorbis_synthesis_headerin(&info_, &comment_, &op) != 0) return false;
        if (info_.channels <= 0 || info_.rate <= 0) return false;
        if (vorbis_synthesis_init(&dsp_, &info_) != 0) return false;
        vorbis_block_init(&dsp_, &block_);
        dsp_ready_ = true;
        rate = static_cast<int>(info_.rate);
        channels = info_.channels;
        return true;
    }

    long read(float* dst, long frames) override {
        if (!dsp_ready_) return 0;
        long got = 0;
        while (got < frames) {
            float** pcm = nullptr;
            const int n = vorbis_synthesis_pcmout(&dsp_, &pcm);
            if (n > 0) {
                const int take = static_cast<int>(std::min<long>(n, frames - got));
                for (int i = 0; i < take; ++i)
                    for (int c = 0; c < channels; ++c) dst[(got + i) * channels + c] = pcm[c][i];
                vorbis_synthesis_read(&dsp_, take);
                got += take;
                continue;
            }
            ogg_packet op;
            if (!track_.next_packet(&op)) break;
            if (vorbis_synthesis(&block_, &op) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
        }
        return got;
    }

    bool rewind() override {
        const int old_rate = rate, old_channels = channels;
        return open() && rate == old_rate && channels == old_channels;
    }

private:
    void close() {
        if (dsp_ready_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        if (info_ready_) {
            vorbis_comment_clear(&comment_);
            vorbis_info_clear(&info_);
        }
        dsp_ready_ = info_ready_ = false;
        track_.close();
    }

    std::string path_;
    OggTrack track_;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool info_ready_ = false, dsp_ready_ = false;
};

// Converts the picture rectangle of a decoded frame into 0xAARRGGBB rows (cairo's ARGB32 and libyuv's
// ARGB alike, in native byte order), opaque. Every Theora colour space uses the BT.601 matrix over the
// studio range (Y' 16 to 235, Cb and Cr 16 to 240); the header can declare nothing else. A picture that
// starts between two chroma samples is converted from the sample before it through scratch, so each
// pixel keeps the chroma sample that covers it in the frame. false when the frame does not hold the
// picture.
bool convert_picture(th_ycbcr_buffer yuv, const th_info& info, uint8_t* dst, int dst_stride,
                     std::vector<uint8_t>& scratch) {
    const int xdec = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int ydec = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int px = static_cast<int>(info.pic_x), py = static_cast<int>(info.pic_y);
    const int w = static_cast<int>(info.pic_width), h = static_cast<int>(info.pic_height);
    if (px + w > yuv[0].width || py + h > yuv[0].height) return false;
    const int x0 = px & ~xdec, y0 = py & ~ydec;  // the first pixel that starts a chroma sample
    const int ex = px - x0, ey = py - y0;
    const int cw = w + ex, ch = h + ey;
    uint8_t* out = dst;
    int out_stride = dst_stride;
    if (ex != 0 || ey != 0) {
        scratch.resize(static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4);
        out = scratch.data();
        out_stride = cw * 4;
    }
    const uint8_t* y = yuv[0].data + static_cast<ptrdiff_t>(y0) * yuv[0].stride + x0;
    const uint8_t* u = yuv[1].data + static_cast<ptrdiff_t>(y0 >> ydec) * yuv[1].stride + (x0 >> xdec);
    const uint8_t* v = yuv[2].data + static_cast<ptrdiff_t>(y0 >> ydec) * yuv[2].stride + (x0 >> xdec);
    auto convert = info.pixel_fmt == TH_PF_420   ? libyuv::I420ToARGBMatrix
                   : info.pixel_fmt == TH_PF_422 ? libyuv::I422ToARGBMatrix
                                                 : libyuv::I444ToARGBMatrix;
    if (convert(y, yuv[0].stride, u, yuv[1].stride, v, yuv[2].stride, out, out_stride, &libyuv::kYuvI601Constants, cw,
                ch) != 0)
        return false;
    if (out != dst)
        for (int row = 0; row < h; ++row)
            std::memcpy(dst + static_cast<ptrdiff_t>(row) * dst_stride,
                        out + static_cast<ptrdiff_t>(row + ey) * out_stride + ex * 4, static_cast<size_t>(w) * 4);
    return true;
}

// A picture decoded ahead of its time, waiting to be shown.
struct MovieFrame {
    uint64_t index = 0;            // from the movie's first frame, 0
    bool changed = false;          // pixels hold this frame; otherwise it looks as the frame before it
    std::vector<uint32_t> pixels;  // w x h, 0xAARRGGBB
};

constexpr size_t frames_ahead = 3;  // buffers a playing movie decodes into

// The movies whose worker runs, told of every flip. Never destroyed: the kit may be shut down during
// static destruction.
struct Running {
    std::mutex lock;
    std::vector<Movie*> movies;
};
Running& running() {
    static Running* r = new Running;
    return *r;
}

}  // namespace

struct Movie {
    std::string path;
    OggTrack video;  // with dec, the worker's alone while it runs
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* dec = nullptr;
    int w = 0, h = 0;
    uint32_t fps_num = 0, fps_den = 1;
    bool first_waiting = false;    // open() decoded the first frame; it is not yet in the picture
    std::vector<uint8_t> scratch;  // convert_picture's

    // The frame loop's side.
    uint64_t shown = 0;  // the index of the frame the picture shows
    bool ended = false;  // no frame follows the one shown
    bool playing = false;
    bool played = false;  // played since the last open(): the decoder has moved on
    uint32_t start_ms = 0;
    std::unique_ptr<Voice> audio;  // the Vorbis track, when the file has one

    // Shared with the worker, under lock.
    std::mutex lock;
    std::condition_variable to_worker, to_loop;
    std::deque<std::unique_ptr<MovieFrame>> ready;  // decoded, by index, none before shown
    std::vector<std::unique_ptr<MovieFrame>> spare;
    uint64_t wanted = 0;      // the frame the loop waits for: the worker converts none before it
    bool stream_end = false;  // the worker reached the end; ready holds all that is left
    bool stopping = false;
    uint64_t flips = 0;         // flips counted while the worker runs
    bool loop_waiting = false;  // the loop waits for a frame
    std::thread worker;

    ~Movie() {
        stop_worker();
        if (audio) voice_retire(*audio);
        close();
    }

    void close() {
        if (dec) th_decode_free(dec);
        if (setup) th_setup_free(setup);
        dec = nullptr;
        setup = nullptr;
        th_comment_clear(&comment);
        th_info_clear(&info);
        video.close();
    }

    // Reads the headers and decodes the first frame. false when the file is no readable Theora stream.
    // The worker must be stopped.
    bool open() {
        close();
        th_info_init(&info);
        th_comment_init(&comment);
        shown = 0;
        ended = false;
        played = false;
        first_waiting = false;
        wanted = 0;
        stream_end = false;
        for (auto& f : ready) spare.push_back(std::move(f));
        ready.clear();
        if (!video.open(path, is_theora_header)) return false;
        ogg_packet op;
        bool have_data = false;
        while (video.next_packet(&op)) {
            const int r = th_decode_headerin(&info, &comment, &setup, &op);
            if (r < 0) return false;
            if (r == 0) {
                have_data = true;
                break;
            }
        }
        if (!setup || info.pic_width == 0 || info.pic_height == 0 || info.fps_numerator == 0 ||
            info.fps_denominator == 0)
            return false;
        dec = th_decode_alloc(&info, setup);
        if (!dec) return false;
        w = static_cast<int>(info.pic_width);
        h = static_cast<int>(info.pic_height);
        fps_num = info.fps_numerator;
        fps_den = info.fps_denominator;
        if (have_data) {
            first_waiting = th_decode_packetin(dec, &op, nullptr) == 0;
        } else {
            ended = true;
        }
        return true;
    }

    // Writes the first frame, decoded by open(), into the picture's pixels.
    void write_first(PixelStore& store) {
        if (!first_waiting || !store.surface) return;
        first_waiting = false;
        th_ycbcr_buffer yuv;
        if (th_decode_ycbcr_out(dec, yuv) != 0) return;
        cairo_surface_flush(store.surface);
        if (convert_picture(yuv, info, cairo_image_surface_get_data(store.surface),
                            cairo_image_surface_get_stride(store.surface), scratch)) {
            cairo_surface_mark_dirty(store.surface);
            ++store.version;
        }
    }

    void start_worker() {
        if (worker.joinable() || ended || !dec) return;
        while (spare.size() + ready.size() < frames_ahead) {
            spare.push_back(std::make_unique<MovieFrame>());
            spare.back()->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        }
        stopping = false;
        worker = std::thread([this] { decode_ahead(); });
        std::lock_guard<std::mutex> g(running().lock);
        running().movies.push_back(this);
    }

    void stop_worker() {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> g(running().lock);
            auto& movies = running().movies;
            movies.erase(std::find(movies.begin(), movies.end(), this));
        }
        {
            std::lock_guard<std::mutex> g(lock);
            stopping = true;
        }
        to_worker.notify_all();
        worker.join();
    }

    // The worker: decodes every frame after the first in order, since each depends on those before
    // it, and converts each into a spare buffer, except those before the one the loop waits for. When a
    // converted frame would not change the picture (a repeated frame), only its index is passed on.
    // Once out of buffers it goes on after the next flip, when the loop waits for the display, or at
    // once when the loop waits for it: the buffers that the loop frees while it draws a frame do not
    // take the core from it on a machine of one core.
    void decode_ahead() {
#ifdef SCHED_BATCH
        // Never taking the core from the frame loop at a wake-up; a fair share all the same.
        sched_param batch{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
        uint64_t index = 0;
        bool unconverted = false;  // a frame skipped since the last one converted changed the picture
        for (;;) {
            ogg_packet op;
            const bool more = video.next_packet(&op);
            bool changed = false;
            if (more) {
                ++index;
                changed = th_decode_packetin(dec, &op, nullptr) == 0;
            }
            std::unique_ptr<MovieFrame> frame;
            {
                std::unique_lock<std::mutex> g(lock);
                auto skipped = [&] { return more && index < wanted; };
                const bool out_of_buffers = spare.empty();
                const uint64_t flip = flips;
                to_worker.wait(g, [&] {
                    return stopping || skipped() || (!more && !unconverted) ||
                           (!spare.empty() && (!out_of_buffers || flips != flip || loop_waiting));
                });
                if (stopping) return;
                if (skipped()) {
                    unconverted = unconverted || changed;
                    continue;
                }
                if (!more && !unconverted) {
                    stream_end = true;
                    to_loop.notify_all();
                    return;
                }
                frame = std::move(spare.back());
                spare.pop_back();
            }
            // At the end, a last picture skipped on the way is the one the movie ends on.
            frame->index = index;
            frame->changed = false;
            if (changed || unconverted) {
                th_ycbcr_buffer yuv;
                frame->changed =
                    th_decode_ycbcr_out(dec, yuv) == 0 &&
                    convert_picture(yuv, info, reinterpret_cast<uint8_t*>(frame->pixels.data()), w * 4, scratch);
                unconverted = false;
            }
            std::lock_guard<std::mutex> g(lock);
            ready.push_back(std::move(frame));
            if (!more) stream_end = true;
            to_loop.notify_all();
            if (!more) return;
        }
    }

    // The loop's side: shows the frame due, waiting for the worker when it is not decoded yet, so that
    // the frame shown at a time never depends on how fast the worker ran.
    void show(uint64_t due, PixelStore& store) {
        if (due <= shown) return;
        std::unique_ptr<MovieFrame> latest;  // the last frame up to due that changed the picture
        {
            std::unique_lock<std::mutex> g(lock);
            wanted = std::max(wanted, due);
            for (;;) {
                while (!ready.empty() && ready.front()->index <= due) {
                    std::unique_ptr<MovieFrame> f = std::move(ready.front());
                    ready.pop_front();
                    shown = f->index;
                    if (f->changed) std::swap(f, latest);
                    if (f) spare.push_back(std::move(f));
                }
                if (shown == due || !ready.empty()) break;
                if (stream_end) {
                    ended = true;
                    playing = false;
                    break;
                }
                loop_waiting = true;
                to_worker.notify_all();
                to_loop.wait(g);
                loop_waiting = false;
            }
        }
        if (!latest || !store.surface) return;
        cairo_surface_flush(store.surface);
        uint8_t* dst = cairo_image_surface_get_data(store.surface);
        const int stride = cairo_image_surface_get_stride(store.surface);
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + static_cast<ptrdiff_t>(y) * stride, latest->pixels.data() + static_cast<size_t>(y) * w,
                        static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty(store.surface);
        ++store.version;
        std::lock_guard<std::mutex> g(lock);
        spare.push_back(std::move(latest));
    }
};

bool is_movie_file(const std::string& disk_path) {
    // Every picture load asks, so other files are turned away by their first bytes.
    char magic[4] = {};
    std::FILE* f = std::fopen(disk_path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n != 4 || std::memcmp(magic, "OggS", 4) != 0) return false;
    OggTrack t;
    return t.open(disk_path, is_theora_header);
}

std::shared_ptr<Movie> open_movie(const std::string& disk_path, Picture& pic) {
    auto m = std::make_shared<Movie>();
    m->path = disk_path;
    if (!m->open()) return nullptr;
    auto store = std::make_shared<PixelStore>();
    store->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m->w, m->h);
    if (cairo_surface_status(store->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    store->has_alpha = false;
    // Black until the first frame is written.
    cairo_t* cr = cairo_create(store->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    m->write_first(*store);
    auto src = std::make_unique<VorbisSource>(disk_path);
    if (src->open()) m->audio = stream_voice(std::move(src));
    pic.store = std::move(store);
    pic.x = pic.y = 0;
    pic.w = m->w;
    pic.h = m->h;
    pic.canvas = false;
    return m;
}

void movie_refresh(Picture& pic) {
    if (!pic.movie || !pic.store) return;
    Movie& m = *pic.movie;
    if (!m.playing || m.ended) return;
    const uint32_t elapsed = timeGetTime() - m.start_ms;
    m.show(uint64_t{elapsed} * m.fps_num / (uint64_t{m.fps_den} * 1000), *pic.store);
}

int movie_play(Picture& pic) {
    if (!pic.movie || !pic.store) return -1;
    Movie& m = *pic.movie;
    // A movie played before starts again from its first frame.
    if (m.played || m.ended || m.playing) {
        m.stop_worker();
        if (!m.open()) {
            m.playing = false;
            m.ended = true;
            return -1;
        }
        m.write_first(*pic.store);
    }
    m.played = true;
    m.playing = true;
    m.start_ms = timeGetTime();
    m.start_worker();
    if (m.audio) voice_play(*m.audio, false, true);
    return 0;
}

void movies_frame_done() {
    std::lock_guard<std::mutex> g(running().lock);
    for (Movie* m : running().movies) {
        {
            std::lock_guard<std::mutex> mg(m->lock);
            ++m->flips;
        }
        m->to_worker.notify_all();
    }
}

void movie_stop(Picture& pic) {
    if (!pic.movie) return;
    pic.movie->playing = false;
    if (pic.movie->audio) voice_stop(*pic.movie->audio);
}

}  // namespace kit_internal

using namespace kit_internal;

int kit_play_movie(int handle, int) {
    Slot* s = handle_get(handle, Kind::picture);
    if (!s || s->load_state.load(std::memory_order_acquire) != load_ready || !s->pic.movie) return -1;
    return movie_play(s->pic);
}
