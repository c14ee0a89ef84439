// Writes the movie fixture of the movie and background-loading tests: an Ogg file with a Theora stream
// of solid frames in distinct colours and, optionally, a Vorbis sound track of a sine tone.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace movie_test {

struct Rgb {
    int r, g, b;
};

// Colours far apart from each other, so that a lossy frame is still recognised.
inline const std::vector<Rgb>& palette() {
    static const std::vector<Rgb> p = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                       {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}};
    return p;
}

// Index of the palette colour nearest to 0x00RRGGBB, and its squared distance.
inline int nearest(uint32_t px, int* dist2 = nullptr) {
    int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
    int best = -1, best_d = 1 << 30;
    for (size_t i = 0; i < palette().size(); ++i) {
        const Rgb& c = palette()[i];
        int d = (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    if (dist2) *dist2 = best_d;
    return best;
}

class PageWriter {
public:
    explicit PageWriter(std::FILE* f) : f_(f) {}
    void flush(ogg_stream_state* os) {
        ogg_page og;
        while (ogg_stream_flush(os, &og)) write(og);
    }
    void pages(ogg_stream_state* os) {
        ogg_page og;
        while (ogg_stream_pageout(os, &og)) write(og);
    }

private:
    void write(const ogg_page& og) {
        std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f_);
        std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f_);
    }
    std::FILE* f_;
};

// frames solid frames of w x h (even) at fps, in an encoded frame padded to multiples of 16, frame k in palette()[k % 8]; with sound, a
// mono 44100 Hz 440 Hz sine of amplitude 0.5 as long as the frames. false when a codec refuses.
inline bool write_movie(const std::string& path, int w, int h, int fps, int frames, bool sound) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    PageWriter out(f);

    th_info ti;
    th_info_init(&ti);
    const int fw = (w + 15) & ~15, fh = (h + 15) & ~15;
    ti.frame_width = static_cast<uint32_t>(fw);
    ti.frame_height = static_cast<uint32_t>(fh);
    ti.pic_width = static_cast<uint32_t>(w);
    ti.pic_height = static_cast<uint32_t>(h);
    ti.pic_x = static_cast<uint32_t>(((fw - w) / 2) & ~1);
    ti.pic_y = static_cast<uint32_t>(((fh - h) / 2) & ~1);
    ti.fps_numerator = static_cast<uint32_t>(fps);
    ti.fps_denominator = 1;
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = TH_PF_420;
    ti.quality = 48;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!enc) {
        std::fclose(f);
        return false;
    }
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state to, vo;
    ogg_stream_init(&to, 101);
    ogg_stream_init(&vo, 202);
    ogg_packet op;

    // Theora's first header alone on the first page: the file's first stream is the video.
    if (th_encode_flushheader(enc, &tc, &op) <= 0) return false;
    ogg_stream_packetin(&to, &op);
    out.flush(&to);

    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    const int rate = 44100;
    if (sound) {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) return false;
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
        ogg_stream_packetin(&vo, &h1);
        out.flush(&vo);
        ogg_stream_packetin(&vo, &h2);
        ogg_stream_packetin(&vo, &h3);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&to, &op);
    out.flush(&to);
    if (sound) out.flush(&vo);

    // 4:2:0 planes
    std::vector<unsigned char> py(static_cast<size_t>(fw * fh)), pu(static_cast<size_t>(fw * fh / 4)),
        pv(static_cast<size_t>(fw * fh / 4));
    for (int k = 0; k < frames; ++k) {
        const Rgb& c = palette()[static_cast<size_t>(k) % palette().size()];
        auto y = static_cast<unsigned char>(std::lround(16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b));
        auto u = static_cast<unsigned char>(std::lround(128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b));
        auto v = static_cast<unsigned char>(std::lround(128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b));
        std::memset(py.data(), y, py.size());
        std::memset(pu.data(), u, pu.size());
        std::memset(pv.data(), v, pv.size());
        th_ycbcr_buffer buf;
        buf[0] = {fw, fh, fw, py.data()};
        buf[1] = {fw / 2, fh / 2, fw / 2, pu.data()};
        buf[2] = {fw / 2, fh / 2, fw / 2, pv.data()};
        if (th_encode_ycbcr_in(enc, buf) != 0) return false;
        while (th_encode_packetout(enc, k == frames - 1, &op) > 0) ogg_stream_packetin(&to, &op);
        out.pages(&to);
    }
    out.flush(&to);

    if (sound) {
        const long total = static_cast<long>(rate) * frames / fps;
        for (long done = 0; done < total;) {
            long n = std::min<long>(1024, total - done);
            float** b = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                b[0][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * (done + i) / rate));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) ogg_stream_packetin(&vo, &op);
            out.pages(&vo);
        }
        out.flush(&vo);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    ogg_stream_clear(&to);
    ogg_stream_clear(&vo);
    th_comment_clear(&tc);
    th_encode_free(enc);
    return std::fclose(f) == 0;
}

}  // namespace movie_test
