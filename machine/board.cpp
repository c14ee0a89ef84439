// The board's tables, their start values, the nail drawing and the stage file reader and writer.
#include "machine/board.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "machine/ball_table.h"
#include "machine/board_geometry.h"
#include "machine/tulip_attacker.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "common/asset_handles.h"
#include "common/messages.h"
#include "common/settings.h"

nail_table_t nail_table;
wall_table_t wall_table;
gate_table_t gate_table;

stage_dialog_fn stage_open_dialog = GetOpenFileNameA;
stage_dialog_fn stage_save_dialog = GetSaveFileNameA;

namespace {

constexpr const char* default_stage_file = "data\\daidata_01.bdl";
constexpr const char* stage_caption = "ZENTORA-MAX Ver 1.1";
constexpr const char* stage_magic = "ZENTORA-MAX";
constexpr size_t stage_magic_len = 11;
// One filter pair and the empty text that ends the list; the literal adds the last zero.
constexpr char stage_filter[] = "bdlファイル (*.bdl)\0*.bdl\0";
constexpr size_t path_bound = 260;
constexpr unsigned header_word_size = 30;
constexpr int message_ms = 2000;
static_assert(std::size(board::walls) <= wall_slots && std::size(board::gates) <= gate_slots);

void show_for_a_while(const char* text) {
    disp_message(text);
    kit_wait_ms(message_ms);
}

}  // namespace

OPENFILENAMEA file_dialog_record(const char* filter, const char* def_ext, const char* title, DWORD flags) {
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file_buffers.file_name;
    ofn.nMaxFile = sizeof file_buffers.file_name;
    ofn.lpstrInitialDir = file_buffers.file_dir;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    ofn.lpstrDefExt = def_ext;
    return ofn;
}

// A start folder too long for the bound leaves file_dir empty (strcat_s empties it), so the dialog
// opens in the current folder instead of a cut-off path.
void set_dialog_folder(const char* sub_folder) {
    file_buffers.file_dir[0] = '\0';
    if (strcpy_s(file_buffers.file_dir, path_bound, file_buffers.current_dir) == 0) {
        strcat_s(file_buffers.file_dir, path_bound, sub_folder);
    }
}

namespace {

OPENFILENAMEA stage_dialog_record(const char* title, DWORD flags) {
    return file_dialog_record(stage_filter, "bdl", title, flags);
}

// The three header words. A word that does not fit its buffer means the file is none that the writer
// made, so it fails like a wrong first word. Missing words (end of file) stay empty.
bool header_ok(FILE* f) {
    char words[3][header_word_size] = {};
    for (auto& w : words) {
        if (fscanf_s(f, "%s", w, header_word_size) == 0) return false;
    }
    return std::strncmp(words[0], stage_magic, stage_magic_len) == 0;
}

}  // namespace

int32_t board_pixel(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void board_init_walls() {
    for (int i = 0; i < wall_slots; ++i) wall_table.wall_r[i] = 0;
    for (int i = 0; i < gate_slots; ++i) gate_table.gate_speed[i] = -1.0f;
    int i = 0;
    for (const board::Circle& w : board::walls) {
        wall_table.wall_x[i] = w.x;
        wall_table.wall_y[i] = w.y;
        wall_table.wall_r[i] = w.r;
        ++i;
    }
    i = 0;
    for (const board::GateBox& g : board::gates) {
        gate_table.gate_x1[i] = g.x1;
        gate_table.gate_y1[i] = g.y1;
        gate_table.gate_x2[i] = g.x2;
        gate_table.gate_y2[i] = g.y2;
        gate_table.gate_speed[i] = g.speed;
        ++i;
    }
}

int32_t stage_load() {
    file_buffers.file_name[0] = '\0';
    if (game_settings.stage_dialog_f == 0) {
        strcpy_s(file_buffers.file_name, path_bound, default_stage_file);
    } else {
        set_dialog_folder("\\data");
        if (kit_process_messages() != 0) error_exit(90);
        OPENFILENAMEA ofn =
            stage_dialog_record("読み込むステージファイルを選択してください", OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
        if (stage_open_dialog(&ofn) == 0) {
            show_for_a_while("Canceled");
            return -1;
        }
    }

    FILE* f = nullptr;
    if (fopen_s(&f, file_buffers.file_name, "r") != 0 || f == nullptr) error_exit(71);

    if (!header_ok(f)) {
        show_for_a_while("DATA ERROR !");
        std::fclose(f);
        return -2;
    }

    for (int i = 0; i < nail_slots; ++i) nail_table.nail_kind[i] = 0;
    for (int i = 0; i < nail_slots; ++i) {
        float x = 0.0f, y = 0.0f;
        int kind = 0;
        int got = fscanf_s(f, "%f%f%d", &x, &y, &kind);
        // A token that is no number would never be consumed, and a record cut off by the end of the
        // file is incomplete: either ends the reading, and the slot stays free.
        if (got != 3 || !std::isfinite(x) || !std::isfinite(y)) break;
        nail_table.nail_x[i] = x;
        nail_table.nail_y[i] = y;
        nail_table.nail_kind[i] = kind;
    }
    std::fclose(f);

    for (int i = 0; i < ball_slots; ++i) ball_table.ball_state[i] = 0;
    return 0;
}

void stage_save() {
    file_buffers.file_name[0] = '\0';
    set_dialog_folder("\\user_stage");
    OPENFILENAMEA ofn =
        stage_dialog_record("保存するステージファイルを選択してください", OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
    if (stage_save_dialog(&ofn) == 0) {
        show_for_a_while("Canceled");
        return;
    }

    FILE* f = nullptr;
    if (fopen_s(&f, file_buffers.file_name, "w") != 0 || f == nullptr) error_exit(70);
    std::fprintf(f, "%s ", stage_caption);
    for (int i = 0; i < nail_slots; ++i) {
        if (nail_table.nail_kind[i] == 0) continue;
        std::fprintf(f, "%d ", board_pixel(nail_table.nail_x[i]));
        std::fprintf(f, "%d ", board_pixel(nail_table.nail_y[i]));
        std::fprintf(f, "%d ", nail_table.nail_kind[i]);
    }
    std::fclose(f);
    show_for_a_while("DATA SAVE OK");
}

namespace {
// Far enough off the screen to stay invisible, near enough that the picture offset cannot overflow.
int draw_position(float v) {
    constexpr int32_t limit = 1 << 20;
    int32_t p = board_pixel(v);
    return p > limit ? limit : (p < -limit ? -limit : p);
}

void draw_balls(int32_t state) {
    for (int i = 0; i < ball_slots; ++i) {
        if (ball_table.ball_state[i] != state) continue;
        kit_draw_picture(static_cast<int>(ball_table.ball_x[i]) - board::ball_r,
                         static_cast<int>(ball_table.ball_y[i]) - board::ball_r, asset_pic.pic_ball, 1);
    }
}

}  // namespace

void draw_board_canvas_masked(int32_t board_canvas) {
    kit_set_use_mask(1);
    kit_draw_picture(0, 0, board_canvas, 1);
    kit_set_use_mask(0);
}

void draw_board_face() { kit_draw_picture(0, 0, asset_pic.pic_base, 1); }

void draw_tray_balls_masked() {
    kit_set_use_mask(1);
    draw_balls(2);
    kit_set_use_mask(0);
}

void draw_balls_in_play() { draw_balls(1); }

void draw_start_pocket() { kit_draw_picture(board::heso_at.x, board::heso_at.y, asset_pic.pic_heso, 1); }

void draw_lower_frame() {
    if (kit_draw_picture(board::lower_frame_at.x, board::lower_frame_at.y, asset_pic.pic_wakushita, 1) == -1)
        error_exit(65);
}

void draw_nail() {
    const bool test_view = game_settings.disp_mode != 0;
    const uint32_t black = kit_get_color(0, 0, 0);
    const uint32_t red = kit_get_color(255, 0, 0);
    const uint32_t blue = kit_get_color(0, 0, 255);
    const uint32_t green = kit_get_color(0, 255, 0);

    nail_table.nail_disp_num = 0;
    for (int i = 0; i < nail_slots; ++i) {
        const int32_t kind = nail_table.nail_kind[i];
        const int x = draw_position(nail_table.nail_x[i]);
        const int y = draw_position(nail_table.nail_y[i]);
        if (kind == 1) {
            kit_draw_picture(x - 4, y - 4, asset_pic.pic_nail, 1);
            ++nail_table.nail_disp_num;
            continue;
        }
        if (!test_view) continue;
        uint32_t dot;
        if (kind == 2) {
            dot = red;
        } else if (kind == 3) {
            dot = blue;
        } else if (kind >= 4 && kind <= 7 && kind - 4 == dentyu_state.dentyu_step) {
            dot = green;
        } else {
            continue;
        }
        kit_draw_circle(x, y, 4, black, 0, 1);
        kit_draw_circle(x, y, 3, dot, 1, 1);
        ++nail_table.nail_disp_num;
    }
}
