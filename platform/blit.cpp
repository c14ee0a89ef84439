// blit.cpp: the pixel loops of the direct drawing paths. Pixels are premultiplied ARGB32, composed
// with 8-bit channels exactly as pixman composes them (OVER: d * (255 - sa) / 255 rounded, plus s,
// saturated), so that a direct path and cairo write the same bits. SSE2 where the compiler has it,
// the same arithmetic in plain C++ otherwise. Depends on nothing.
#include "platform/internal.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit_internal {

namespace {

#if defined(__SSE2__)
// Four pixels of OVER at once: 16-bit lanes, ((d * ia + 0x80) * 0x101) >> 16, which equals the
// scalar rounding for every 8-bit d and ia.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r80 = _mm_set1_epi16(0x0080), r101 = _mm_set1_epi16(0x0101), ff = _mm_set1_epi16(0x00ff);
    auto half = [&](__m128i sh, __m128i dh) {
        __m128i a = _mm_shufflelo_epi16(sh, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i ia = _mm_xor_si128(a, ff);
        __m128i t = _mm_adds_epu16(_mm_mullo_epi16(dh, ia), r80);
        return _mm_mulhi_epu16(t, r101);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
#endif

}  // namespace

void fill_span(uint32_t* dst, int n, uint32_t pixel) {
    for (int i = 0; i < n; ++i) dst[i] = pixel;
}

namespace {

inline uint32_t compose_one(Compose how, uint32_t s, uint32_t d) {
    switch (how) {
    case Compose::copy: return s;
    case Compose::over_black: return s | 0xff000000u;
    case Compose::keyed: return (s & 0x00ffffffu) ? s | 0xff000000u : d;
    case Compose::over: break;
    }
    return over_pixel(s, d);
}

#if defined(__SSE2__)
// Four source pixels from src + i stepping by dir (1 or -1), in target order.
template <int dir>
inline __m128i load4(const uint32_t* src, int i) {
    if (dir == 1) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - i - 3));
    return _mm_shuffle_epi32(s, _MM_SHUFFLE(0, 1, 2, 3));
}
#endif

template <Compose how, int dir>
void compose_run(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i colour = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load4<dir>(src, i);
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        if (how == Compose::copy) {
            _mm_storeu_si128(d, s);
        } else if (how == Compose::over_black) {
            _mm_storeu_si128(d, _mm_or_si128(s, alpha));
        } else if (how == Compose::keyed) {
            const __m128i black = _mm_cmpeq_epi32(_mm_and_si128(s, colour), zero);
            const int m = _mm_movemask_epi8(black);
            if (m == 0xffff) continue;
            const __m128i put = _mm_or_si128(s, alpha);
            if (m == 0) {
                _mm_storeu_si128(d, put);
            } else {
                const __m128i old = _mm_loadu_si128(d);
                _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(black, old), _mm_andnot_si128(black, put)));
            }
        } else {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xffff) {
                _mm_storeu_si128(d, s);
                continue;
            }
            _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
        }
    }
#endif
    for (; i < n; ++i) dst[i] = compose_one(how, src[i * dir], dst[i]);
}

template <Compose how>
void compose_any(uint32_t* dst, const uint32_t* src, ptrdiff_t step, int n) {
    if (step == 1) return compose_run<how, 1>(dst, src, n);
    if (step == -1) return compose_run<how, -1>(dst, src, n);
    for (int i = 0; i < n; ++i) dst[i] = compose_one(how, src[i * step], dst[i]);
}

}  // namespace

void compose_span(uint32_t* dst, const uint32_t* src, ptrdiff_t step, int n, Compose how) {
    switch (how) {
    case Compose::copy: return compose_any<Compose::copy>(dst, src, step, n);
    case Compose::over_black: return compose_any<Compose::over_black>(dst, src, step, n);
    case Compose::keyed: return compose_any<Compose::keyed>(dst, src, step, n);
    case Compose::over: return compose_any<Compose::over>(dst, src, step, n);
    }
}

void blend_span(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t ratio, uint32_t opaque) {
    const uint32_t q = 255 - ratio;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vq = _mm_set1_epi16(static_cast<short>(q)), vr = _mm_set1_epi16(static_cast<short>(ratio));
    const __m128i r80 = _mm_set1_epi16(0x0080);
    const __m128i set = _mm_set1_epi32(static_cast<int>(opaque));
    // Each 16-bit lane holds u * q + v * r + 0x80 <= 65153, and adding its high byte stays below 2^16.
    auto mix = [&](__m128i u, __m128i v) {
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(u, vq), _mm_mullo_epi16(v, vr)), r80);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = mix(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(v, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), set));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t u = a[i], v = b[i];
        // Red and blue in one word, alpha and green in the other; each sum stays below 2^16.
        uint32_t rb = (u & 0x00ff00ffu) * q + (v & 0x00ff00ffu) * ratio + 0x00800080u;
        uint32_t ag = ((u >> 8) & 0x00ff00ffu) * q + ((v >> 8) & 0x00ff00ffu) * ratio + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        out[i] = rb | ag | opaque;
    }
}

void make_coverage(PixelStore& st) {
    cairo_surface_flush(st.surface);
    const int w = cairo_image_surface_get_width(st.surface), h = cairo_image_surface_get_height(st.surface);
    const ptrdiff_t stride = cairo_image_surface_get_stride(st.surface) / 4;
    const uint32_t* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(st.surface));
    const uint32_t drawn = st.has_alpha ? 0xffffffffu : 0x00ffffffu;
    Coverage& c = st.cover;
    c.runs.clear();
    c.row_first.assign(static_cast<size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = data + y * stride;
        c.row_first[y] = static_cast<uint32_t>(c.runs.size());
        for (int x = 0; x < w;) {
            if (!(row[x] & drawn)) {
                ++x;
                continue;
            }
            // One run for each stretch of drawn pixels: the OVER of an opaque pixel costs little more
            // than its copy, a run more than a few pixels.
            const int x1 = x;
            bool solid = true;
            for (; x < w && (row[x] & drawn); ++x) solid = solid && (row[x] >> 24) == 255;
            c.runs.push_back({x1, x, solid});
        }
    }
    c.row_first[h] = static_cast<uint32_t>(c.runs.size());
    c.version = st.version;
}

}  // namespace kit_internal
