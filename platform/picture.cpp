// picture.cpp: pictures, sub-pictures and canvases. Files are decoded with SDL2_image into cairo
// ARGB32 surfaces (premultiplied); a file without an alpha channel gets alpha 255 and remembers that,
// so that drawing with transparency can leave its pure black out. Sub-pictures share their sheet's
// pixels through one PixelStore. Loads run here or, with background loading on, on the loader thread.
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <mutex>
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

}  // namespace

std::shared_ptr<PixelStore> decode_picture_file(const std::string& disk_path) {
    image_init_once();
    SDL_Surface* raw = IMG_Load(disk_path.c_str());
    if (!raw) return nullptr;
    const bool alpha = surface_has_alpha(raw);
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
                auto mul = [a](uint32_t c) { uint32_t t = c * a + 128; return (t + (t >> 8)) >> 8; };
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
    Slot* slot;          // slots never move or get reused, so this stays valid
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
