// Writes the movie fixtures of the movie and background-loading tests: an Ogg file with a Theora stream
// and, optionally, a Vorbis sound track of a sine tone, its streams in a chosen order, a Skeleton stream
// in front if asked.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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

struct MovieRecipe {
    int frame_w = 64, frame_h = 48;  // the encoded frame, multiples of 16
    int pic_w = 64, pic_h = 48;      // the picture inside it
    int pic_x = 0, pic_y = 0;
    th_pixel_fmt format = TH_PF_420;
    int fps_num = 8, fps_den = 1;
    int frames = 8;
    bool sound = false;  // a mono 44100 Hz 440 Hz sine of amplitude 0.5, as long as the frames
    enum Order { theora_first, vorbis_first, skeleton_first } order = theora_first;
    // The colour of the picture's pixel (x, y) in frame k; by default frame k is palette()[k % 8].
    std::function<Rgb(int k, int x, int y)> pixel;
    // repeats[k] empty packets after frame k, each a frame that looks as the one before it.
    std::vector<int> repeats;
};

namespace detail {

inline void put_le(std::vector<unsigned char>& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline ogg_packet packet(std::vector<unsigned char>& bytes, bool bos, bool eos, int64_t packetno) {
    ogg_packet op{};
    op.packet = bytes.data();
    op.bytes = static_cast<long>(bytes.size());
    op.b_o_s = bos;
    op.e_o_s = eos;
    op.granulepos = 0;
    op.packetno = packetno;
    return op;
}

inline unsigned char clamp_byte(double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace detail

// Writes the movie of recipe; false when a codec refuses it.
inline bool write_movie(const std::string& path, const MovieRecipe& recipe) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    PageWriter out(f);

    th_info ti;
    th_info_init(&ti);
    const int fw = recipe.frame_w, fh = recipe.frame_h;
    ti.frame_width = static_cast<uint32_t>(fw);
    ti.frame_height = static_cast<uint32_t>(fh);
    ti.pic_width = static_cast<uint32_t>(recipe.pic_w);
    ti.pic_height = static_cast<uint32_t>(recipe.pic_h);
    ti.pic_x = static_cast<uint32_t>(recipe.pic_x);
    ti.pic_y = static_cast<uint32_t>(recipe.pic_y);
    ti.fps_numerator = static_cast<uint32_t>(recipe.fps_num);
    ti.fps_denominator = static_cast<uint32_t>(recipe.fps_den);
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = recipe.format;
    ti.quality = 48;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!enc) {
        std::fclose(f);
        return false;
    }
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state to, vo, so;
    ogg_stream_init(&to, 101);
    ogg_stream_init(&vo, 202);
    ogg_stream_init(&so, 303);
    ogg_packet op;

    // A Skeleton stream's head, when asked: its first packet alone on the file's first page.
    const bool skeleton = recipe.order == MovieRecipe::skeleton_first;
    std::vector<unsigned char> fishead;
    if (skeleton) {
        fishead = {'f', 'i', 's', 'h', 'e', 'a', 'd', 0};
        detail::put_le(fishead, 3, 2);  // version 3.0
        detail::put_le(fishead, 0, 2);
        detail::put_le(fishead, 0, 8);  // presentation time 0/1000
        detail::put_le(fishead, 1000, 8);
        detail::put_le(fishead, 0, 8);  // base time 0/1000
        detail::put_le(fishead, 1000, 8);
        fishead.resize(64, 0);  // no UTC time
        ogg_packet head = detail::packet(fishead, true, false, 0);
        ogg_stream_packetin(&so, &head);
        out.flush(&so);
    }

    ogg_packet theora_head;
    if (th_encode_flushheader(enc, &tc, &theora_head) <= 0) return false;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    const int rate = 44100;
    ogg_packet h1, h2, h3;
    if (recipe.sound) {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) return false;
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    }
    // Each stream's first header alone on its first page, in the asked order.
    auto theora_bos = [&] {
        ogg_stream_packetin(&to, &theora_head);
        out.flush(&to);
    };
    auto vorbis_bos = [&] {
        if (!recipe.sound) return;
        ogg_stream_packetin(&vo, &h1);
        out.flush(&vo);
    };
    if (recipe.order == MovieRecipe::vorbis_first) {
        vorbis_bos();
        theora_bos();
    } else {
        theora_bos();
        vorbis_bos();
    }
    if (skeleton) {
        // One fisbone per stream, then the Skeleton's end.
        std::vector<std::vector<unsigned char>> bones;
        auto bone = [&](uint32_t serial, int headers, uint64_t rate_num, uint64_t rate_den, int shift,
                        const char* type) {
            std::vector<unsigned char> b = {'f', 'i', 's', 'b', 'o', 'n', 'e', 0};
            detail::put_le(b, 44, 4);
            detail::put_le(b, serial, 4);
            detail::put_le(b, static_cast<uint64_t>(headers), 4);
            detail::put_le(b, rate_num, 8);
            detail::put_le(b, rate_den, 8);
            detail::put_le(b, 0, 8);
            detail::put_le(b, 0, 4);
            detail::put_le(b, static_cast<uint64_t>(shift), 1);
            detail::put_le(b, 0, 3);
            const std::string field = std::string("Content-Type: ") + type + "\r\n";
            b.insert(b.end(), field.begin(), field.end());
            bones.push_back(std::move(b));
        };
        bone(101, 3, static_cast<uint64_t>(recipe.fps_num), static_cast<uint64_t>(recipe.fps_den), 6, "video/theora");
        if (recipe.sound) bone(202, 3, rate, 1, 0, "audio/vorbis");
        int64_t n = 1;
        for (auto& b : bones) {
            ogg_packet p = detail::packet(b, false, false, n++);
            ogg_stream_packetin(&so, &p);
        }
        out.flush(&so);
        std::vector<unsigned char> none;
        ogg_packet end = detail::packet(none, false, true, n);
        ogg_stream_packetin(&so, &end);
        out.flush(&so);
    }
    if (recipe.sound) {
        ogg_stream_packetin(&vo, &h2);
        ogg_stream_packetin(&vo, &h3);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&to, &op);
    out.flush(&to);
    if (recipe.sound) out.flush(&vo);

    // The planes of the pixel format; the frame outside the picture is grey.
    const int cw = recipe.format == TH_PF_444 ? fw : fw / 2;
    const int ch = recipe.format == TH_PF_420 ? fh / 2 : fh;
    const int xs = fw / cw, ys = fh / ch;
    std::vector<unsigned char> py(static_cast<size_t>(fw * fh)), pu(static_cast<size_t>(cw * ch)),
        pv(static_cast<size_t>(cw * ch));
    std::vector<double> su(pu.size()), sv(pv.size());
    for (int k = 0; k < recipe.frames; ++k) {
        std::fill(su.begin(), su.end(), 0.0);
        std::fill(sv.begin(), sv.end(), 0.0);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                Rgb c{128, 128, 128};
                const int px = x - recipe.pic_x, pyy = y - recipe.pic_y;
                if (px >= 0 && pyy >= 0 && px < recipe.pic_w && pyy < recipe.pic_h)
                    c = recipe.pixel ? recipe.pixel(k, px, pyy) : palette()[static_cast<size_t>(k) % palette().size()];
                py[static_cast<size_t>(y * fw + x)] = detail::clamp_byte(16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b);
                const size_t ci = static_cast<size_t>((y / ys) * cw + x / xs);
                su[ci] += (128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b) / (xs * ys);
                sv[ci] += (128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b) / (xs * ys);
            }
        for (size_t i = 0; i < pu.size(); ++i) {
            pu[i] = detail::clamp_byte(su[i]);
            pv[i] = detail::clamp_byte(sv[i]);
        }
        if (static_cast<size_t>(k) < recipe.repeats.size() && recipe.repeats[static_cast<size_t>(k)] > 0) {
            int n = recipe.repeats[static_cast<size_t>(k)];
            if (th_encode_ctl(enc, TH_ENCCTL_SET_DUP_COUNT, &n, sizeof n) != 0) return false;
        }
        th_ycbcr_buffer buf;
        buf[0] = {fw, fh, fw, py.data()};
        buf[1] = {cw, ch, cw, pu.data()};
        buf[2] = {cw, ch, cw, pv.data()};
        if (th_encode_ycbcr_in(enc, buf) != 0) return false;
        while (th_encode_packetout(enc, k == recipe.frames - 1, &op) > 0) ogg_stream_packetin(&to, &op);
        out.pages(&to);
    }
    out.flush(&to);

    if (recipe.sound) {
        const long total = static_cast<long>(rate) * recipe.frames * recipe.fps_den / recipe.fps_num;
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
    ogg_stream_clear(&so);
    th_comment_clear(&tc);
    th_encode_free(enc);
    return std::fclose(f) == 0;
}

// frames solid frames of w x h (even) at fps, in an encoded frame padded to multiples of 16, frame k in
// palette()[k % 8]; with sound, the sine track.
inline bool write_movie(const std::string& path, int w, int h, int fps, int frames, bool sound) {
    MovieRecipe recipe;
    recipe.frame_w = (w + 15) & ~15;
    recipe.frame_h = (h + 15) & ~15;
    recipe.pic_w = w;
    recipe.pic_h = h;
    recipe.pic_x = ((recipe.frame_w - w) / 2) & ~1;
    recipe.pic_y = ((recipe.frame_h - h) / 2) & ~1;
    recipe.fps_num = fps;
    recipe.frames = frames;
    recipe.sound = sound;
    return write_movie(path, recipe);
}

}  // namespace movie_test
