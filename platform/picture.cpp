// picture.cpp: pictures, sub-pictures and canvases. Files are decoded with SDL2_image into cairo
// ARGB32 surfaces (premultiplied); a file without an alpha channel (by its format's header for BMP and
// TIFF, by the decoded surface otherwise) gets alpha 255 and remembers that, so that drawing with
// transparency can leave its pure black out. Sub-pictures share their sheet's
// pixels through one PixelStore. Loads run here or, with background loading on, on the loader thread.
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace kit_internal {

PixelStore::~PixelStore() {
    if (keyed) cairo_surface_destroy(keyed);
    if (surface) cairo_surface_destroy(surface);
}

namespace {

void image_init_once() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF); });
}

bool surface_has_alpha(SDL_Surface* s) {
    if (SDL_ISPIXELFORMAT_ALPHA(s->format->format) || s->format->Amask != 0) return true;
    // A palette with a transparent entry (PNG tRNS) arrives as a colour key.
    return SDL_HasColorKey(s) == SDL_TRUE;
}

// Little- or big-endian reads at an offset of a file; false past its end.
class FileReader {
public:
    explicit FileReader(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
    ~FileReader() {
        if (f_) std::fclose(f_);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    bool ok() const { return f_ != nullptr; }
    bool big_endian = false;
    bool read(long at, int bytes, uint32_t* v) {
        unsigned char b[4] = {};
        if (bytes < 1 || bytes > 4 || at < 0 || std::fseek(f_, at, SEEK_SET) != 0 ||
            std::fread(b, 1, static_cast<size_t>(bytes), f_) != static_cast<size_t>(bytes))
            return false;
        *v = 0;
        for (int i = 0; i < bytes; ++i) *v |= uint32_t{b[big_endian ? bytes - 1 - i : i]} << (8 * i);
        return true;
    }

private:
    std::FILE* f_;
};

// Whether a BMP or TIFF file declares an alpha channel, where the decoders' surfaces do not tell:
// SDL_image hands every TIFF over as RGBA, and SDL takes the fourth byte of a 32-bit BMP for alpha even
// where the format leaves it unused. Empty for other files, which the surface describes truly.
std::optional<bool> declared_alpha(const std::string& path) {
    FileReader f(path);
    uint32_t magic = 0;
    if (!f.ok() || !f.read(0, 4, &magic)) return std::nullopt;
    if ((magic & 0xffff) == 0x4d42) {  // "BM"
        uint32_t header = 0, bits = 0, compression = 0, alpha_mask = 0;
        if (!f.read(14, 4, &header) || !f.read(28, 2, &bits) || !f.read(30, 4, &compression)) return std::nullopt;
        if (bits != 32) return std::nullopt;
        // Only bit fields name an alpha mask: in a header of 56 bytes or more, or after the header with
        // BI_ALPHABITFIELDS; the high byte of a plain 32-bit pixel is unused.
        const bool masked = (compression == 3 && header >= 56) || compression == 6;
        return masked && f.read(66, 4, &alpha_mask) && alpha_mask != 0;
    }
    if (magic != 0x002a4949 && magic != 0x2a004d4d) return std::nullopt;  // "II*\0", "MM\0*"
    f.big_endian = magic == 0x2a004d4d;
    uint32_t ifd = 0, entries = 0;
    if (!f.read(4, 4, &ifd) || !f.read(static_cast<long>(ifd), 2, &entries)) return std::nullopt;
    uint32_t samples = 1, photometric = ~0u, extra_count = 0, extra_first = 0;
    for (uint32_t i = 0; i < entries && i < 4096; ++i) {
        const long at = static_cast<long>(ifd) + 2 + 12 * static_cast<long>(i);
        uint32_t tag = 0, type = 0, count = 0;
        if (!f.read(at, 2, &tag) || !f.read(at + 2, 2, &type) || !f.read(at + 4, 4, &count)) return std::nullopt;
        const int size = type == 3 ? 2 : type == 4 ? 4 : 0;  // SHORT or LONG
        if (size == 0 || count == 0) continue;
        uint32_t value = 0;
        if (!f.read(at + 8, size, &value)) return std::nullopt;
        if (tag == 277) samples = value;
        if (tag == 262) photometric = value;
        if (tag == 338) {
            extra_count = count;
            // The first value sits in the entry itself while the values fit in four bytes.
            if (static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > 4 &&
                !f.read(static_cast<long>(value), size, &value))
                return std::nullopt;
            extra_first = value;
        }
    }
    // As the TIFF reader takes it: an extra sample of alpha (premultiplied or not), an unspecified one
    // beside three colours, or a fourth sample of RGB with no word on it.
    if (extra_count > 0) return extra_first == 1 || extra_first == 2 || (extra_first == 0 && samples > 3);
    return samples == 4 && photometric == 2;
}

}  // namespace

std::shared_ptr<PixelStore> decode_picture_file(const std::string& disk_path) {
    image_init_once();
    SDL_Surface* raw = IMG_Load(disk_path.c_str());
    if (!raw) return nullptr;
    const bool alpha = declared_alpha(disk_path).value_or(surface_has_alpha(raw));
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!argb) return nullptr;
    const int w = argb->w, h = argb->h;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (w <= 0 || h <= 0 || cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surf);
        SDL_FreeSurface(argb);
        return nullptr;
    }
    cairo_surface_flush(surf);
    uint8_t* dst = cairo_image_surface_get_data(surf);
    const int dst_stride = cairo_image_surface_get_stride(surf);
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                               static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dst_stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            if (!alpha) {
                out[x] = p | 0xff000000u;
                continue;
            }
            const uint32_t a = p >> 24;
            if (a == 255) {
                out[x] = p;
            } else if (a == 0) {
                out[x] = 0;
            } else {
                auto mul = [a](uint32_t c) {
                    uint32_t t = c * a + 128;
                    return (t + (t >> 8)) >> 8;
                };
                out[x] = (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    cairo_surface_mark_dirty(surf);
    auto store = std::make_shared<PixelStore>();
    store->surface = surf;
    store->has_alpha = alpha;
    return store;
}

namespace {

// Fills pic from the file; false when it is neither a movie nor a picture that decodes.
bool load_into(const std::string& disk, Picture& pic) {
    if (is_movie_file(disk)) {
        pic.movie = open_movie(disk, pic);
        if (!pic.movie || !pic.store) return false;
        if (pic.w <= 0 || pic.h <= 0) {
            pic.w = cairo_image_surface_get_width(pic.store->surface);
            pic.h = cairo_image_surface_get_height(pic.store->surface);
        }
        return true;
    }
    auto store = decode_picture_file(disk);
    if (!store) return false;
    pic.w = cairo_image_surface_get_width(store->surface);
    pic.h = cairo_image_surface_get_height(store->surface);
    pic.store = std::move(store);
    return true;
}

struct LoadJob {
    Slot* slot;  // slots never move or get reused, so this stays valid
    std::string disk;
};

void run_load_job(void* arg) {
    std::unique_ptr<LoadJob> job(static_cast<LoadJob*>(arg));
    Picture pic;
    const bool ok = load_into(job->disk, pic);
    Picture discarded;
    {
        std::lock_guard<std::mutex> lock(handle_mutex());
        // The handle may have been deleted while the file was read.
        if (job->slot->kind == Kind::picture && job->slot->load_state.load(std::memory_order_relaxed) == load_loading) {
            if (ok) job->slot->pic = std::move(pic);
            job->slot->load_state.store(ok ? load_ready : load_failed, std::memory_order_release);
        } else {
            discarded = std::move(pic);
        }
    }
}

Picture* ready_picture(int handle) {
    Slot* s = handle_get(handle, Kind::picture);
    if (!s || s->load_state.load(std::memory_order_acquire) != load_ready || !s->pic.store) return nullptr;
    return &s->pic;
}

constexpr int max_canvas_side = 16384;

}  // namespace

}  // namespace kit_internal

using namespace kit_internal;

int kit_load_picture(const char* path, int /*not_3d*/) {
    if (!path || !*path) return -1;
    const std::string disk = kit_paths::resolve(path);
    if (kit.async_load) {
        // A missing file fails at once, as in a synchronous load; only the decoding waits.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(disk, ec)) return -1;
        const int h = handle_new(Kind::picture);
        if (h < 0) return -1;
        Slot* s = handle_get(h, Kind::picture);
        s->load_state.store(load_loading, std::memory_order_release);
        loader_submit(run_load_job, new LoadJob{s, disk});
        return h;
    }
    Picture pic;
    if (!load_into(disk, pic)) return -1;
    const int h = handle_new(Kind::picture);
    if (h < 0) return -1;
    handle_get(h, Kind::picture)->pic = std::move(pic);
    return h;
}

int kit_make_sub_picture(int x, int y, int w, int h, int src) {
    Picture* sheet = ready_picture(src);
    if (!sheet || w <= 0 || h <= 0 || x < 0 || y < 0) return -1;
    if (static_cast<int64_t>(x) + w > sheet->w || static_cast<int64_t>(y) + h > sheet->h) return -1;
    Picture sub;
    sub.store = sheet->store;
    sub.movie = sheet->movie;
    sub.x = sheet->x + x;
    sub.y = sheet->y + y;
    sub.w = w;
    sub.h = h;
    const int handle = handle_new(Kind::picture);
    if (handle < 0) return -1;
    handle_get(handle, Kind::picture)->pic = std::move(sub);
    return handle;
}

int kit_make_canvas(int w, int h, int alpha) {
    if (w <= 0 || h <= 0 || w > max_canvas_side || h > max_canvas_side) return -1;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surf);
        return -1;
    }
    auto store = std::make_shared<PixelStore>();
    store->surface = surf;
    store->has_alpha = alpha != 0;
    if (!store->has_alpha) {
        cairo_t* cr = cairo_create(surf);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    Picture pic;
    pic.store = std::move(store);
    pic.w = w;
    pic.h = h;
    pic.canvas = true;
    const int handle = handle_new(Kind::picture);
    if (handle < 0) return -1;
    handle_get(handle, Kind::picture)->pic = std::move(pic);
    return handle;
}

int kit_get_picture_size(int handle, int* w, int* h) {
    Picture* pic = ready_picture(handle);
    if (!pic) return -1;
    if (w) *w = pic->w;
    if (h) *h = pic->h;
    return 0;
}

int kit_delete_handle(int handle) {
    if (!handle_get_any(handle)) return -1;
    handle_free(handle);
    return 0;
}
