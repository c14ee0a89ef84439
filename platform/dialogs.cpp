// dialogs.cpp: the open and save file dialogs, drawn by the kit in its own window as a modal loop of
// message handling, drawing and flips: a title, the starting folder, the files there that match the
// active filter, a name field typed with the keyboard, Enter to accept and Esc to cancel, and for
// saving a question before an existing file is replaced. The game's frame is saved before the dialog
// and put back after it, and the current folder is never changed.
#include <cairo.h>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "platform/win32.h"

namespace {

using kit_internal::kit;

// ---- layout (screen pixels) ----
constexpr int panel_x0 = 96, panel_y0 = 96, panel_x1 = 928, panel_y1 = 928;
constexpr int list_x0 = 112, list_y0 = 208, list_x1 = 912, list_y1 = 760;
constexpr int row_h = 24;
// (760 - 208) / 24 = 23 whole rows fit in the list; scrolling and choose_row keep top so that at
// most this many rows show.
constexpr int rows_shown = (list_y1 - list_y0) / row_h;
constexpr int name_x0 = 240, name_y0 = 776, name_x1 = 912, name_y1 = 806;
// draw and the click tests in run_dialog read the same constants, so moving a button here moves
// both its picture and its click area.
constexpr int ok_x0 = 624, cancel_x0 = 776, button_y0 = 860, button_w = 136, button_h = 36;
// Besides the font size, this sets the caret position in draw: half of it for each single-byte
// character.
constexpr int font_size = 20;
// Typing stops adding characters once the field holds this many bytes, and a name given in the
// record is cut to it.
constexpr size_t name_max = 200;  // bytes in the name field

// All state of one dialog run, built by run_dialog and passed to the helpers. ofn is the caller's
// record: it is read for the filter, folder, default extension and flags, and only write_result
// writes to it.
struct Dialog {
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::string title, folder_shown, filter_shown;
    std::string folder_disk;            // the starting folder resolved on disk
    std::vector<std::string> patterns;  // of the active filter; empty: every file
    std::vector<std::string> files;     // matching names, sorted
    // selected is an index into files, or -1 for none; top is the index of the first row shown.
    int selected = -1, top = 0;
    std::string name;         // the name field, UTF-8
    std::string status;       // a line under the name field
    bool confirming = false;  // the replace question is up
    int font = -1;
    // A click counts as a double click when it lands on the same row within 20 frames of the last
    // one; the start values keep the first click from counting.
    int last_click_row = -1, last_click_frame = -100;
};

// stat follows links, so a link to a plain file counts; folders, pipes, devices and missing paths
// give false.
bool is_regular_file(const std::string& disk_path) {
    struct stat st;
    return ::stat(disk_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only ASCII letters change, so bytes of UTF-8 or CP932 characters stay as they are; used for sort
// keys only.
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The description and patterns of the active pair of a filter list: the nFilterIndex-th (from 1)
// when it names one, else the first.
void read_filter(Dialog& d) {
    // lpstrFilter holds NUL-terminated strings in pairs, a description then its patterns, ended by
    // an empty string. For example "Text\0*.txt\0All\0*.*\0\0" gives two pairs.
    const char* f = d.ofn->lpstrFilter;
    if (!f || !*f) return;
    std::vector<std::pair<std::string, std::string>> pairs;
    while (*f) {
        std::string desc = f;
        f += desc.size() + 1;
        std::string pat = f;
        f += pat.size() + 1;
        pairs.emplace_back(desc, pat);
        // A description with no pattern after it ends the list, so f is never moved past the final
        // terminator.
        if (pat.empty()) break;
    }
    size_t index = 0;
    // An nFilterIndex of 0 or past the last pair falls back to the first pair.
    if (d.ofn->nFilterIndex >= 1 && d.ofn->nFilterIndex <= pairs.size()) index = d.ofn->nFilterIndex - 1;
    d.filter_shown = kit_paths::to_utf8(pairs[index].first.c_str());
    const std::string pats = kit_paths::to_utf8(pairs[index].second.c_str());
    size_t start = 0;
    // Uses <= so the piece after the last ';' (or the whole text when there is none) is taken. For
    // example "*.bmp; *.png" gives "*.bmp" and "*.png".
    while (start <= pats.size()) {
        size_t semi = pats.find(';', start);
        if (semi == std::string::npos) semi = pats.size();
        std::string p = pats.substr(start, semi - start);
        // When p is all spaces, find_first_not_of gives npos and the erase clears it, so the check
        // below drops it.
        p.erase(0, p.find_first_not_of(' '));
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty()) d.patterns.push_back(p);
        start = semi + 1;
    }
}

bool matches(const Dialog& d, const std::string& name) {
    if (d.patterns.empty()) return true;
    for (const std::string& p : d.patterns) {
        // "*.*" is accepted outright because fnmatch would need a dot in the name. FNM_CASEFOLD
        // ignores letter case, and FNM_PERIOD keeps names starting with '.' from matching a
        // leading wildcard.
        if (p == "*.*" || ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    }
    return false;
}

void list_files(Dialog& d) {
    DIR* dir = ::opendir(d.folder_disk.c_str());
    // If the folder cannot be opened the list stays empty, and draw shows "(no files)".
    if (!dir) return;
    while (struct dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!is_regular_file(d.folder_disk + "/" + n)) continue;
        if (matches(d, n)) d.files.push_back(n);
    }
    ::closedir(dir);
    // Sorts ignoring ASCII case. Ties go to exact byte order, so names that differ only in case
    // keep a fixed order.
    std::sort(d.files.begin(), d.files.end(), [](const std::string& a, const std::string& b) {
        std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
}

// The text a key press types, or nullptr. Letters follow the shift keys; '_' is shift and '-', or
// the JIS keyboard's own key.
const char* typed(int code, bool shift) {
    // one is static: the returned text is overwritten by the next call, so callers append it at
    // once.
    static char one[2];
    static const char letters_row1[] = "qwertyuiop";  // 0x10..0x19
    static const char letters_row2[] = "asdfghjkl";   // 0x1E..0x26
    static const char letters_row3[] = "zxcvbnm";     // 0x2C..0x32
    char c = 0;
    if (code >= kit_key::key1 && code <= kit_key::key9) c = static_cast<char>('1' + code - kit_key::key1);
    else if (code == kit_key::key0) c = '0';
    else if (code >= 0x10 && code <= 0x19) c = letters_row1[code - 0x10];
    else if (code >= 0x1E && code <= 0x26) c = letters_row2[code - 0x1E];
    else if (code >= 0x2C && code <= 0x32) c = letters_row3[code - 0x2C];
    else if (code == 0x0C) c = shift ? '_' : '-';
    else if (code == 0x34 || code == 0x53) c = '.';
    else if (code == 0x4A) c = '-';
    else if (code == 0x73 || code == 0x93) c = '_';
    else {
        // Code pad[i] types the digit i.
        static const int pad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};  // 0..9
        for (int i = 0; i < 10; ++i) {
            if (code == pad[i]) c = static_cast<char>('0' + i);
        }
    }
    if (!c) return nullptr;
    // Shift turns letters upper case; digits and other signs ignore it here.
    if (shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    one[0] = c;
    one[1] = 0;
    return one;
}

// Uses the dialog's font when CreateFontToHandle gave one, else the kit's default. Passing "%s"
// keeps a '%' in a file name from being read as a format directive.
void text(const Dialog& d, int x, int y, uint32_t color, const std::string& s) {
    if (d.font != -1) {
        kit_draw_text_font(x, y, color, d.font, "%s", s.c_str());
    } else {
        kit_draw_text(x, y, color, "%s", s.c_str());
    }
}

// The whole panel is drawn again each frame over the saved game frame; nothing is kept between
// frames.
void draw(const Dialog& d, int frame) {
    const uint32_t white = kit_get_color(255, 255, 255), grey = kit_get_color(170, 170, 180),
                   panel = kit_get_color(36, 38, 48), field = kit_get_color(12, 12, 16),
                   highlight = kit_get_color(50, 90, 170), warn = kit_get_color(255, 210, 80);
    kit_draw_box(panel_x0, panel_y0, panel_x1, panel_y1, panel, 1);
    kit_draw_box(panel_x0, panel_y0, panel_x1, panel_y1, white, 0);
    text(d, 112, 112, white, d.title);
    text(d, 112, 144, grey, d.folder_shown);
    text(d, 112, 172, grey, d.filter_shown);
    kit_draw_box(list_x0, list_y0, list_x1, list_y1, field, 1);
    kit_draw_box(list_x0, list_y0, list_x1, list_y1, grey, 0);
    if (d.files.empty()) text(d, list_x0 + 8, list_y0 + 2, grey, "(no files)");
    for (int i = 0; i < rows_shown && d.top + i < static_cast<int>(d.files.size()); ++i) {
        const int y = list_y0 + i * row_h;
        if (d.top + i == d.selected) kit_draw_box(list_x0 + 1, y, list_x1 - 1, y + row_h, highlight, 1);
        text(d, list_x0 + 8, y + 2, white, d.files[static_cast<size_t>(d.top + i)]);
    }
    text(d, 112, name_y0 + 4, white, "File name:");
    kit_draw_box(name_x0, name_y0, name_x1, name_y1, field, 1);
    kit_draw_box(name_x0, name_y0, name_x1, name_y1, grey, 0);
    text(d, name_x0 + 8, name_y0 + 4, white, d.name);
    // The caret blinks: shown for frames 0-29, hidden for 30-59, and so on.
    if ((frame / 30) % 2 == 0) {
        // The face is fixed-pitch: a single-byte character is half the size wide, any other one whole.
        int w = 0;
        // For example "ab" followed by one three-byte character: 10 + 10 + 20 = 40 pixels, because
        // continuation bytes add nothing.
        for (unsigned char c : d.name) {
            if (c < 0x80) w += font_size / 2;
            else if ((c & 0xC0) != 0x80) w += font_size;
        }
        // Clamped so that the caret stays inside the field for long names.
        const int cx = std::min(name_x0 + 8 + w, name_x1 - 3);
        kit_draw_box(cx, name_y0 + 4, cx + 2, name_y1 - 4, white, 1);
    }
    if (!d.status.empty()) text(d, 112, 824, warn, d.status);
    kit_draw_box(ok_x0, button_y0, ok_x0 + button_w, button_y0 + button_h, white, 0);
    text(d, ok_x0 + 12, button_y0 + 8, white, d.save ? "Save" : "Open");
    kit_draw_box(cancel_x0, button_y0, cancel_x0 + button_w, button_y0 + button_h, white, 0);
    text(d, cancel_x0 + 12, button_y0 + 8, white, "Cancel");
    text(d, 112, 868, grey, "Enter: OK   Esc: Cancel");
}

// Clamps so that Down on the last row stays there, then scrolls only as far as needed to show the
// row. For example, with top 0 and selected 23, top becomes 1. Picking a row replaces the typed
// name.
void choose_row(Dialog& d, int index) {
    if (d.files.empty()) return;
    d.selected = std::clamp(index, 0, static_cast<int>(d.files.size()) - 1);
    if (d.selected < d.top) d.top = d.selected;
    if (d.selected >= d.top + rows_shown) d.top = d.selected - rows_shown + 1;
    d.name = d.files[static_cast<size_t>(d.selected)];
    d.status.clear();
}

// The full path for the name in the field: the starting folder as given, '\', the name (with the
// default extension when it has none).
std::string full_path(const Dialog& d, const std::string& name) {
    std::string n = name;
    const char* ext = d.ofn->lpstrDefExt;
    // The extension is added only when the name has no dot at all. With lpstrDefExt "txt", "save"
    // becomes "save.txt" and "a.b" stays as it is.
    if (ext && *ext && n.find('.') == std::string::npos) n += std::string(".") + ext;
    // Built from lpstrInitialDir as given, not folder_disk, so the caller gets its own path form.
    // With no folder the bare name is returned, which matches the "." listed by run_dialog.
    std::string dir = d.ofn->lpstrInitialDir ? d.ofn->lpstrInitialDir : "";
    if (dir.empty()) return n;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir + n;
}

enum class Outcome { none, accept, cancel };

// Enter or the OK button: checks the name and, when it may be taken, writes the result.
Outcome try_accept(Dialog& d) {
    // Enter with an empty field takes the selected row's name.
    if (d.name.empty() && d.selected >= 0) d.name = d.files[static_cast<size_t>(d.selected)];
    // An empty name or one of dots only keeps the dialog open with a status line.
    if (d.name.find_first_not_of('.') == std::string::npos) {
        d.status = d.name.empty() ? "Type a file name" : "Not a file name";
        return Outcome::none;
    }
    const std::string path = full_path(d, d.name);
    const bool exists = is_regular_file(kit_paths::resolve(path.c_str()));
    if (!d.save && (d.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        d.status = "File not found";
        return Outcome::none;
    }
    // The first accept on an existing file only asks. run_dialog's Y answer then accepts directly,
    // without calling here again.
    if (d.save && (d.ofn->Flags & OFN_OVERWRITEPROMPT) && exists && !d.confirming) {
        d.confirming = true;
        d.status = "Replace? (Y/N)";
        return Outcome::none;
    }
    return Outcome::accept;
}

// The caller checked path.size() + 1 <= nMaxFile beforehand, so the copy with its terminating NUL
// fits lpstrFile.
void write_result(Dialog& d) {
    const std::string path = full_path(d, d.name);
    OPENFILENAMEA* o = d.ofn;
    std::memcpy(o->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of("\\/");
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // Example "saves\game.dat": slash 5, so nFileOffset is 6; the dot is at 10, so nFileExtension
    // is 11. A dot only in the folder part, or no dot, gives 0. Both are clamped to fit 16 bits.
    o->nFileOffset = static_cast<uint16_t>(std::min<size_t>(name_at, 0xFFFF));
    o->nFileExtension =
        static_cast<uint16_t>(dot != std::string::npos && dot > name_at ? std::min<size_t>(dot + 1, 0xFFFF) : 0);
    if (o->lpstrFileTitle && o->nMaxFileTitle > 0) {
        const std::string title = path.substr(name_at);
        // The bare name is cut to nMaxFileTitle - 1 bytes, leaving room for the NUL.
        const size_t n = std::min<size_t>(title.size(), o->nMaxFileTitle - 1);
        std::memcpy(o->lpstrFileTitle, title.data(), n);
        o->lpstrFileTitle[n] = 0;
    }
}

BOOL run_dialog(OPENFILENAMEA* ofn, bool save) {
    // Gives 0, as a cancel does, without showing anything when the record has no buffer or the kit
    // has no running window.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return 0;
    if (!kit.started || !kit.back || kit.closed) return 0;

    Dialog d;
    d.ofn = ofn;
    d.save = save;
    d.title = ofn->lpstrTitle ? kit_paths::to_utf8(ofn->lpstrTitle) : (save ? "Save As" : "Open");
    // An absent or empty starting folder lists the current folder.
    const char* dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : ".";
    d.folder_shown = kit_paths::to_utf8(dir);
    d.folder_disk = kit_paths::resolve(dir);
    read_filter(d);
    list_files(d);
    {
        // A name given in the record starts the field (the part after its last separator).
        std::string given = kit_paths::to_utf8(ofn->lpstrFile[0] ? ofn->lpstrFile : "");
        const size_t slash = given.find_last_of("\\/");
        if (slash != std::string::npos) given = given.substr(slash + 1);
        d.name = given.substr(0, name_max);
    }

    // The game's frame and drawing state, put back when the dialog ends.
    const int old_target = kit.draw_target;
    const bool old_mask = kit.use_mask;
    // The dialog draws straight onto kit.back. The SOURCE copy keeps exact pixels, alpha included,
    // and is painted back after the loop. The target and mask are switched off so the panel
    // reaches the whole buffer.
    cairo_surface_t* saved =
        cairo_surface_create_similar_image(kit.back, CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(kit.back),
                                           cairo_image_surface_get_height(kit.back));
    {
        cairo_t* cr = cairo_create(saved);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, kit.back, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    kit_set_draw_target(kit_back_buffer);
    kit_set_use_mask(0);
    // A result of -1 makes text() fall back to the default font.
    d.font = CreateFontToHandle(nullptr, font_size, 3, -1, -1, -1, 0, -1);

    char prev[256], now[256];
    kit_get_key_states(prev);  // keys held on entry (the one that opened the dialog) do not act
    int prev_buttons = kit_get_mouse_buttons();
    // The result is dropped, so wheel movement from before the dialog does not scroll the list.
    kit_get_wheel_notches(1);
    Outcome outcome = Outcome::none;
    int idle = 0;
    // 0 or less means no limit. Otherwise the dialog cancels after this many frames in a row with
    // no key, button or wheel change.
    const int idle_limit = kit_internal::backend().dialog_idle_frames();
    for (int frame = 0; outcome == Outcome::none; ++frame) {
        if (kit_process_messages() != 0) {
            outcome = Outcome::cancel;
            break;
        }
        kit_get_key_states(now);
        const int buttons = kit_get_mouse_buttons();
        int mx = 0, my = 0;
        kit_get_mouse_pos(&mx, &my);
        const int wheel = kit_get_wheel_notches(1);
        // Only the frame a key goes down counts, so a held key acts once.
        auto pressed = [&](int k) { return now[k] && !prev[k]; };
        const bool shift = now[kit_key::lshift] || now[kit_key::rshift];
        const bool click = (buttons & 1) && !(prev_buttons & 1);
        const bool changed = std::memcmp(now, prev, sizeof now) != 0 || buttons != prev_buttons || wheel != 0;
        idle = changed ? 0 : idle + 1;

        // While the replace question is up, only Y, N and Esc act; other keys and clicks are
        // ignored.
        if (d.confirming) {
            if (pressed(kit_key::y)) {
                outcome = Outcome::accept;
            } else if (pressed(kit_key::n) || pressed(kit_key::escape)) {
                d.confirming = false;
                d.status.clear();
            }
        } else {
            // Esc wins over Enter pressed on the same frame.
            if (pressed(kit_key::escape)) outcome = Outcome::cancel;
            if (outcome == Outcome::none && (pressed(kit_key::enter) || pressed(kit_key::numpadenter)))
                outcome = try_accept(d);
            if (outcome == Outcome::none) {
                if (pressed(kit_key::down)) choose_row(d, d.selected + 1);
                // Up with nothing selected selects the first row.
                if (pressed(kit_key::up)) choose_row(d, d.selected < 0 ? 0 : d.selected - 1);
                if (pressed(kit_key::back) && !d.name.empty()) {
                    // Whole characters: UTF-8 continuation bytes go with their lead byte.
                    do d.name.pop_back();
                    while (!d.name.empty() && (static_cast<unsigned char>(d.name.back()) & 0xC0) == 0x80);
                    d.status.clear();
                }
                // Every key that goes down this frame and types something is appended, in key-code
                // order.
                for (int k = 1; k < 256; ++k) {
                    if (!pressed(k)) continue;
                    if (const char* t = typed(k, shift); t && d.name.size() < name_max) {
                        d.name += t;
                        d.status.clear();
                    }
                }
                if (wheel != 0 && !d.files.empty()) {
                    const int max_top = std::max(0, static_cast<int>(d.files.size()) - rows_shown);
                    // Each notch moves three rows, a positive count towards the top. max_top keeps
                    // the last page full.
                    d.top = std::clamp(d.top - wheel * 3, 0, max_top);
                }
                if (click) {
                    if (mx >= list_x0 && mx < list_x1 && my >= list_y0 && my < list_y1) {
                        // For example, with my 260 and top 5 the row is 5 + (260 - 208) / 24 = 7.
                        // Clicks below the last file do nothing.
                        const int row = d.top + (my - list_y0) / row_h;
                        if (row < static_cast<int>(d.files.size())) {
                            // Computed before last_click_* is updated for this click.
                            const bool twice = row == d.last_click_row && frame - d.last_click_frame <= 20;
                            choose_row(d, row);
                            d.last_click_row = row;
                            d.last_click_frame = frame;
                            if (twice) outcome = try_accept(d);
                        }
                    } else if (my >= button_y0 && my < button_y0 + button_h) {
                        if (mx >= ok_x0 && mx < ok_x0 + button_w) outcome = try_accept(d);
                        if (mx >= cancel_x0 && mx < cancel_x0 + button_w) outcome = Outcome::cancel;
                    }
                }
            }
        }
        // prev is updated before any break, so each frame's key edges are measured against the
        // frame before it.
        std::memcpy(prev, now, sizeof prev);
        prev_buttons = buttons;
        if (outcome != Outcome::none) break;
        if (idle_limit > 0 && idle >= idle_limit) {
            outcome = Outcome::cancel;
            break;
        }
        draw(d, frame);
        // A failed flip cancels only when the window has closed.
        if (kit_flip_screen() != 0 && kit.closed) {
            outcome = Outcome::cancel;
            break;
        }
    }

    BOOL result = 0;
    if (outcome == Outcome::accept) {
        const std::string path = full_path(d, d.name);
        // A path longer than the caller's buffer returns 0, as a cancel does, and leaves the
        // record untouched.
        if (path.size() + 1 <= ofn->nMaxFile) {
            write_result(d);
            result = 1;
        }
    }

    // The font is freed and the game's frame restored on every way out of the loop.
    kit_delete_handle(d.font);
    {
        cairo_t* cr = cairo_create(kit.back);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, saved, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(saved);
    // If the old target is refused, drawing goes to the back buffer.
    if (kit_set_draw_target(old_target) != 0) kit_set_draw_target(kit_back_buffer);
    kit_set_use_mask(old_mask ? 1 : 0);
    return result;
}

}  // namespace

// Returns nonzero with lpstrFile filled when a name is accepted; returns 0 on cancel or failure.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return run_dialog(ofn, false); }

// As the open dialog, plus the replace question when the record's flags ask for it.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return run_dialog(ofn, true); }
