// handles.cpp: the kit's handle table. A handle is an index + 1 into a table of heap slots that never
// move and are never reused, so a stale handle can only ever find a freed slot. The table lock guards
// growth and the hand-over of a slot's contents between the loader thread and the main thread.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/kit.h"

#include <memory>
#include <vector>

namespace kit_internal {

namespace {

std::vector<std::unique_ptr<Slot>>& table() {
    static std::vector<std::unique_ptr<Slot>> t;
    return t;
}

Slot* lookup(int handle) {
    auto& t = table();
    if (handle <= 0 || static_cast<size_t>(handle) > t.size()) return nullptr;
    return t[static_cast<size_t>(handle) - 1].get();
}

// Empties a slot under the table lock; the contents are destroyed afterwards, outside the lock, since
// a movie or a sound may take time to close.
void clear_slot(int handle, Slot& s, Picture& pic_out, std::shared_ptr<Sound>& sound_out, Font& font_out) {
    if (s.kind == Kind::picture && kit.draw_target == handle) kit.draw_target = kit_back_buffer;
    pic_out = std::move(s.pic);
    s.pic = Picture{};
    sound_out = std::move(s.sound);
    font_out = std::move(s.font);
    s.font = Font{};
    s.mask = Mask{};
    s.kind = Kind::free;
    s.load_state.store(load_ready, std::memory_order_release);
}

void release_contents(Picture& pic, std::shared_ptr<Sound>& sound) {
    if (sound) {
        // The mixer may be reading the sound on the audio thread.
        if (kit.started) backend().audio_lock();
        sound.reset();
        if (kit.started) backend().audio_unlock();
    }
    pic = Picture{};
}

}  // namespace

std::mutex& handle_mutex() {
    static std::mutex m;
    return m;
}

int handle_new(Kind kind) {
    if (kind == Kind::free) return -1;
    std::lock_guard<std::mutex> lock(handle_mutex());
    auto& t = table();
    if (t.size() >= 0x7ffffff0u) return -1;
    t.push_back(std::make_unique<Slot>());
    t.back()->kind = kind;
    return static_cast<int>(t.size());
}

Slot* handle_get(int handle, Kind kind) {
    std::lock_guard<std::mutex> lock(handle_mutex());
    Slot* s = lookup(handle);
    return (s && s->kind == kind && kind != Kind::free) ? s : nullptr;
}

Slot* handle_get_any(int handle) {
    std::lock_guard<std::mutex> lock(handle_mutex());
    Slot* s = lookup(handle);
    return (s && s->kind != Kind::free) ? s : nullptr;
}

void handle_free(int handle) {
    Picture pic;
    std::shared_ptr<Sound> sound;
    Font font;
    {
        std::lock_guard<std::mutex> lock(handle_mutex());
        Slot* s = lookup(handle);
        if (!s || s->kind == Kind::free) return;
        clear_slot(handle, *s, pic, sound, font);
    }
    release_contents(pic, sound);
}

void handle_free_all(Kind kind) {
    if (kind == Kind::free) return;
    std::vector<Picture> pics;
    std::vector<std::shared_ptr<Sound>> sounds;
    {
        std::lock_guard<std::mutex> lock(handle_mutex());
        auto& t = table();
        for (size_t i = 0; i < t.size(); ++i) {
            Slot& s = *t[i];
            if (s.kind != kind) continue;
            Picture pic;
            std::shared_ptr<Sound> sound;
            Font font;
            clear_slot(static_cast<int>(i + 1), s, pic, sound, font);
            if (pic.store || pic.movie) pics.push_back(std::move(pic));
            if (sound) sounds.push_back(std::move(sound));
        }
    }
    Picture none;
    for (auto& snd : sounds) release_contents(none, snd);
    pics.clear();
}

void handle_free_everything() {
    for (Kind k : {Kind::picture, Kind::sound, Kind::mask, Kind::font}) handle_free_all(k);
}

}  // namespace kit_internal
