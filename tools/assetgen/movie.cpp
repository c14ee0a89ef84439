// movie.cpp: the performance movies. Frames are drawn with cairo, turned into 4:2:0 Y'CbCr and
// encoded with Theora; the sound track is a synthesised jingle encoded with Vorbis. Both streams are
// multiplexed into one Ogg file with fixed serial numbers, pages ordered by their time, so that the
// same program writes the same bytes.
#include "movie.h"

#include "art.h"
#include "sound.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ag {

namespace {

// Frame rate for every movie. It sets the Theora time base to 30/1 and, with the length in
// seconds, the frame count: 6.0 s gives 180 frames.
constexpr int fps = 30;

// One finished Ogg page kept for the later merge. It holds its sort time in seconds, its header
// and body bytes, and whether it carries stream headers. Header pages are tagged -2 for the first
// page of a stream and -1 for the other header pages, so the writer can emit them in two phases
// before any data page.
struct Page {
    double time;
    std::vector<unsigned char> bytes;
    bool header;
};

// The page's header and body are copied out because they point into the stream state's buffers,
// which the next pageout or flush call reuses.
void keep_page(std::vector<Page>& out, const ogg_page& pg, double time, bool header) {
    Page p{time, {}, header};
    p.bytes.insert(p.bytes.end(), pg.header, pg.header + pg.header_len);
    p.bytes.insert(p.bytes.end(), pg.body, pg.body + pg.body_len);
    out.push_back(std::move(p));
}

// Converts one ARGB frame into the encoder's planes (BT.601, studio range).
void to_ycbcr(cairo_surface_t* s, int w, int h, std::vector<unsigned char>& y, std::vector<unsigned char>& cb,
              std::vector<unsigned char>& cr) {
    // The flush makes sure all pending cairo drawing has reached the pixel memory before that
    // memory is read directly.
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto rgb_at = [&](int x, int yy, double& r, double& g, double& b) {
        // Each pixel is read as a native 32-bit word. In cairo's ARGB32 layout red is bits 16 to
        // 23, green 8 to 15 and blue 0 to 7, whatever the byte order. Alpha is ignored.
        uint32_t v = reinterpret_cast<const uint32_t*>(px + size_t(yy) * size_t(stride))[x];
        r = (v >> 16) & 255;
        g = (v >> 8) & 255;
        b = v & 255;
    };
    // Luma is computed at full resolution. For example, white (255, 255, 255) gives 16 + 0.859 ×
    // 255 = 235, and black gives 16.
    for (int yy = 0; yy < h; ++yy)
        for (int x = 0; x < w; ++x) {
            double r, g, b;
            rgb_at(x, yy, r, g, b);
            y[size_t(yy) * size_t(w) + size_t(x)] =
                (unsigned char)std::clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b, 16.0, 235.0);
        }
    // Chroma is computed at half resolution in both directions. Each Cb/Cr sample averages a 2×2
    // block: the low bit of k picks the column and the high bit picks the row. With w = 640 there
    // are 320 chroma columns.
    for (int yy = 0; yy < h / 2; ++yy)
        for (int x = 0; x < w / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                double rr, gg, bb;
                rgb_at(2 * x + (k & 1), 2 * yy + (k >> 1), rr, gg, bb);
                r += rr / 4;
                g += gg / 4;
                b += bb / 4;
            }
            // Any grey, where r = g = b, gives exactly 128 here and on the next line, because each
            // set of three coefficients sums to zero.
            cb[size_t(yy) * size_t(w / 2) + size_t(x)] =
                (unsigned char)std::clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b, 16.0, 240.0);
            cr[size_t(yy) * size_t(w / 2) + size_t(x)] =
                (unsigned char)std::clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b, 16.0, 240.0);
        }
}

using FrameFn = void (*)(cairo_t*, int w, int h, double t, double len);

// Encodes one movie. It makes the video headers, then the whole audio track, then every video
// frame, each into its own page list, and finally interleaves the two lists into the file. Video
// uses serial and audio uses serial + 1. Any encoder or file failure ends the process with status
// 1.
void encode(const std::string& rel, int w, int h, double secs, FrameFn frame, int jingle_kind, uint32_t serial) {
    // --- video ---
    th_info ti;
    th_info_init(&ti);
    ti.frame_width = uint32_t(w);
    ti.frame_height = uint32_t(h);
    ti.pic_width = uint32_t(w);
    ti.pic_height = uint32_t(h);
    ti.fps_numerator = fps;
    ti.fps_denominator = 1;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = TH_PF_420;
    // Quality is on Theora's 0–63 scale. A granule shift of 6 leaves six bits for frames since the
    // last keyframe, so keyframes are at most 64 frames apart.
    ti.quality = 44;
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* te = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!te) {
        std::fprintf(stderr, "assetgen: theora encoder refused %dx%d\n", w, h);
        std::exit(1);
    }
    ogg_stream_state vs_ogg, as_ogg;
    // Fixed serial numbers, rather than random ones, keep the output bytes the same from run to
    // run.
    ogg_stream_init(&vs_ogg, int(serial));
    ogg_stream_init(&as_ogg, int(serial + 1));
    std::vector<Page> vpages, apages;
    ogg_packet op;
    ogg_page pg;
    th_comment tc;
    th_comment_init(&tc);
    bool first = true;
    // th_encode_flushheader yields Theora's three header packets in turn. The page flushed inside
    // the loop is tagged -2 so it can be written before the audio stream's first page.
    while (th_encode_flushheader(te, &tc, &op) > 0) {
        ogg_stream_packetin(&vs_ogg, &op);
        if (first) {  // the first header alone on the first page
            while (ogg_stream_flush(&vs_ogg, &pg)) keep_page(vpages, pg, -2, true);
            first = false;
        }
    }
    while (ogg_stream_flush(&vs_ogg, &pg)) keep_page(vpages, pg, -1, true);
    th_comment_clear(&tc);

    // --- audio ---
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Two channels at the shared sample rate, with VBR quality 0.3 on Vorbis's -0.1 to 1 scale.
    if (vorbis_encode_init_vbr(&vi, 2, sample_rate, 0.3f) != 0) {
        std::fprintf(stderr, "assetgen: vorbis encoder refused its settings\n");
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_packet h0, h1, h2;
    // Vorbis gives all three headers at once. The identification header gets a page of its own
    // (-2), and the comment and setup headers are flushed together (-1), matching the video side.
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&as_ogg, &h0);
    while (ogg_stream_flush(&as_ogg, &pg)) keep_page(apages, pg, -2, true);
    ogg_stream_packetin(&as_ogg, &h1);
    ogg_stream_packetin(&as_ogg, &h2);
    while (ogg_stream_flush(&as_ogg, &pg)) keep_page(apages, pg, -1, true);

    const std::vector<float> pcm = movie_jingle(jingle_kind, secs);
    // pcm is interleaved stereo, so the number of frames is half the number of samples.
    const long frames_audio = long(pcm.size() / 2);
    // Takes every block the analyser can complete, encodes it and keeps each finished page. Each
    // page is stamped with the time of its granule position, so the merge can order pages across
    // the two streams.
    auto drain_audio = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&as_ogg, &op);
                while (ogg_stream_pageout(&as_ogg, &pg))
                    keep_page(apages, pg, vorbis_granule_time(&vd, ogg_page_granulepos(&pg)), false);
            }
        }
    };
    // Audio is fed in chunks of at most 1024 frames, split from LRLR order into separate left and
    // right channels.
    for (long pos = 0; pos < frames_audio; pos += 1024) {
        long n = std::min(1024L, frames_audio - pos);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (long i = 0; i < n; ++i) {
            buf[0][i] = pcm[size_t(2 * (pos + i))];
            buf[1][i] = pcm[size_t(2 * (pos + i) + 1)];
        }
        vorbis_analysis_wrote(&vd, int(n));
        drain_audio();
    }
    // Writing zero frames marks the end of the stream so the last partial block is emitted. The
    // flush that follows forces out the final, partly filled page.
    vorbis_analysis_wrote(&vd, 0);
    drain_audio();
    while (ogg_stream_flush(&as_ogg, &pg))
        keep_page(apages, pg, vorbis_granule_time(&vd, ogg_page_granulepos(&pg)), false);

    // --- frames ---
    Pic pic = make_pic(w, h);
    // These plane buffers are reused for every frame. The chroma planes are w/2 × h/2 to match the
    // 4:2:0 format.
    std::vector<unsigned char> py(size_t(w) * size_t(h)), pcb(size_t(w / 2) * size_t(h / 2)), pcr(pcb.size());
    th_ycbcr_buffer ycbcr;
    // Each plane entry is width, height, stride and data. Stride equals width because the buffers
    // are tightly packed.
    ycbcr[0] = {w, h, w, py.data()};
    ycbcr[1] = {w / 2, h / 2, w / 2, pcb.data()};
    ycbcr[2] = {w / 2, h / 2, w / 2, pcr.data()};
    // 4.0 s at 30 fps rounds to 120 frames.
    const int n_frames = int(std::lround(secs * fps));
    for (int f = 0; f < n_frames; ++f) {
        // The save and restore keep one frame's transforms and source from carrying into the next.
        // The picture is not cleared, so each frame function paints its own full background first.
        cairo_save(pic.cr);
        frame(pic.cr, w, h, double(f) / fps, secs);
        cairo_restore(pic.cr);
        to_ycbcr(pic.s, w, h, py, pcb, pcr);
        th_encode_ycbcr_in(te, ycbcr);
        // The flag is true only for the last frame, which lets the encoder mark its final packet
        // as the end of the stream.
        while (th_encode_packetout(te, f == n_frames - 1, &op) > 0) {
            ogg_stream_packetin(&vs_ogg, &op);
            while (ogg_stream_pageout(&vs_ogg, &pg))
                keep_page(vpages, pg, th_granule_time(te, ogg_page_granulepos(&pg)), false);
        }
    }
    while (ogg_stream_flush(&vs_ogg, &pg)) keep_page(vpages, pg, th_granule_time(te, ogg_page_granulepos(&pg)), false);
    free_pic(pic);

    // --- multiplex: both first pages, the other headers, then data pages by time ---
    const std::string path = prepare_path(rel);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    auto put = [&](const Page& p) { std::fwrite(p.bytes.data(), 1, p.bytes.size(), out); };
    size_t vi_i = 0, ai_i = 0;
    // Pages are written in this order: video -2, audio -2, then the -1 pages of video, then those
    // of audio. This puts both first pages ahead of every other header page.
    for (int phase : {-2, -1}) {
        while (vi_i < vpages.size() && vpages[vi_i].header && vpages[vi_i].time == phase) put(vpages[vi_i++]);
        while (ai_i < apages.size() && apages[ai_i].header && apages[ai_i].time == phase) put(apages[ai_i++]);
    }
    // Data pages are merged in time order, with video first on ties. A page reporting a negative
    // time takes the last time written for its stream, so it keeps its place. A stream that has
    // run out counts as 1e9, so the other stream drains.
    double vlast = 0, alast = 0;
    while (vi_i < vpages.size() || ai_i < apages.size()) {
        double vt = vi_i < vpages.size() ? (vpages[vi_i].time < 0 ? vlast : vpages[vi_i].time) : 1e9;
        double at = ai_i < apages.size() ? (apages[ai_i].time < 0 ? alast : apages[ai_i].time) : 1e9;
        if (vt <= at) {
            vlast = vt;
            put(vpages[vi_i++]);
        } else {
            alast = at;
            put(apages[ai_i++]);
        }
    }
    std::fclose(out);

    // The Ogg, Theora and Vorbis states are released only after the file is closed.
    ogg_stream_clear(&vs_ogg);
    ogg_stream_clear(&as_ogg);
    th_encode_free(te);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

// Cubic ease-out: it starts fast and slows to reach 1 at t = 1. For example, ease_out(0.5) = 1 −
// 0.125 = 0.875.
double ease_out(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// Draws the big-win frame at time t of len seconds. Every random choice comes from a Rand seeded
// with a fixed index, so each frame depends only on t and objects keep their positions from frame
// to frame.
void win_frame(cairo_t* cr, int w, int h, double t, double len) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2.0, h / 2.0, 20, w / 2.0, h / 2.0, w * 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.85, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.0, 0.05);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    burst(cr, w / 2.0, h / 2.0, w, 24, rgb(0xffffff), 0.35, t * 0.8);
    // Fireworks: rings of sparks from fixed points, one every 0.6 s.
    for (int k = 0; k < 10; ++k) {
        // Ring k starts at 0.6k s and lasts 1.4 s. At t = 2.0, rings 1 to 3 are drawn with ages
        // 1.4, 0.8 and 0.2; ring 1 is already fully faded.
        double t0 = k * 0.6, age = t - t0;
        if (age < 0 || age > 1.4) continue;
        // Reseeding per ring gives the same centre in every frame.
        Rand rd(uint32_t(k * 977 + 5));
        double cx = rd.range(80, w - 80), cy = rd.range(60, h / 2.0);
        Rgb c = k % 3 == 0 ? rgb(0x80e0ff) : k % 3 == 1 ? rgb(0xfff080) : rgb(0xff80c0);
        for (int i = 0; i < 24; ++i) {
            // The ring radius eases out to 140 px over 0.9 s. The sparks sink by 30·age² px and
            // fade to zero at 1.4 s.
            double a = 2 * M_PI * i / 24, r = 140 * ease_out(std::min(1.0, age / 0.9));
            set(cr, c, std::max(0.0, 1 - age / 1.4));
            cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a) + 30 * age * age, 4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // Coins falling.
    for (int i = 0; i < 30; ++i) {
        Rand rd(uint32_t(i * 31 + 7));
        // Each coin's x, speed and starting offset are fixed by its seed. Its y repeats every h +
        // 40 px, shifted by -20, so a coin of radius 9 enters and leaves fully off-screen.
        double x = rd.range(0, w), sp = rd.range(120, 260), y = std::fmod(rd.range(0, h) + t * sp, h + 40) - 20;
        sphere(cr, x, y, 9, rgb(0xc08000), rgb(0xfff0a0));
    }
    // The banner zooms in with a bounce, then pulses.
    double z = t < 0.8 ? ease_out(t / 0.8) * 1.15 : 1.0 + 0.05 * std::sin((t - 0.8) * 8);
    if (t > 0.8 && t < 1.0) z = 1.15 - 0.15 * (t - 0.8) / 0.2;
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // z is 0 at t = 0. A zero scale would leave cairo's matrix non-invertible, so the scale is
    // kept at 0.01 or above.
    cairo_scale(cr, std::max(z, 0.01), std::max(z, 0.01));
    fancy_text(cr, "大当り", "IPAGothic Bold 120", 0, -20, rgb(0xfffff0), rgb(0xffb000), rgb(0xa00000), 8);
    cairo_restore(cr);
    if (t > 1.5)
        fancy_text(cr, "BIG BONUS", "DejaVu Sans Bold Italic 44", w / 2.0, h * 0.8, rgb(0xffffff), rgb(0xffd000),
                   rgb(0x400000), 4);
    // Fade to white at the very end.
    if (t > len - 0.4) {
        set(cr, rgb(0xffffff), (t - (len - 0.4)) / 0.4);
        cairo_paint(cr);
    }
}

// Draws one frame of the ST movie: a purple gradient, a burst turning the other way, three
// lightning flashes and two sliding captions. The length argument is not used.
void st_frame(cairo_t* cr, int w, int h, double t, double) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.0, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.05, 0.6);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    burst(cr, w / 2.0, h / 2.0, w, 16, rgb(0xffd040), 0.25, -t);
    // Lightning flashes at fixed moments.
    for (double tf : {0.9, 1.6, 2.7}) {
        double age = t - tf;
        if (age < 0 || age > 0.25) continue;
        // The seed comes from the flash time (90, 160 or 270), so each bolt keeps the same zigzag
        // for its whole 0.25 s.
        Rand rd(uint32_t(tf * 100));
        double x = rd.range(40, w - 40), y = 0;
        cairo_move_to(cr, x, y);
        // The bolt walks down in steps of 15 to 35 px, with up to 25 px of sideways jitter, until
        // it passes the bottom edge.
        while (y < h) {
            x += rd.range(-25, 25);
            y += rd.range(15, 35);
            cairo_line_to(cr, x, y);
        }
        set(cr, rgb(0xffffff), 1 - age / 0.25);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        set(cr, rgb(0xffffff), 0.4 * (1 - age / 0.25));
        cairo_paint(cr);
    }
    // "ST" slides in from the left, "RUSH START" from the right.
    double sx = t < 1.0 ? -w / 2.0 + ease_out(t) * w : w / 2.0;
    fancy_text(cr, "ST", "DejaVu Sans Bold Italic 72", sx, h * 0.4, rgb(0xffffff), rgb(0xffb000), rgb(0x300040), 5);
    // "RUSH START" waits 0.4 s, then slides from 1.5w to 0.5w over one second. At t = 1.4 both
    // branches give w/2, so there is no jump.
    double rx = t < 1.4 ? w * 1.5 - ease_out(std::max(0.0, t - 0.4) / 1.0) * w : w / 2.0;
    fancy_text(cr, "RUSH START", "DejaVu Sans Bold 26", rx, h * 0.72, rgb(0xffffff), rgb(0xff60ff), rgb(0x200030), 3);
}

}  // namespace

// The two movies are encoded one after the other on the calling thread. Their serial pairs (serial
// and serial + 1) do not overlap. Jingle kind 0 goes with the win movie and kind 1 with the ST
// movie.
void make_movies() {
    encode("data/movie/win_big.ogv", 640, 480, 6.0, win_frame, 0, 0x5A540001u);
    encode("data/movie/st_start.ogv", 320, 240, 4.0, st_frame, 1, 0x5A540011u);
}

}  // namespace ag
