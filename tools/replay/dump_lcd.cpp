// The harness's dump of the LCD's records: the interpreter's state, the reels, the picture layers, the
// movie, the background and the gimmick.
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "tools/replay/dump.h"

namespace {

// Scalars become numbers and array members become JSON arrays. A char array member would instead
// come out as text, ending at its first zero byte.
void dump_script_state(replay::JsonOut& out) {
    const script_state_t& s = script_state;
    static_assert(replay::covers(s, s.script_type_num, s.script_shinkou, s.script_blocknum, s.script_line,
                                 s.script_value, s.script_time, s.script_sound, s.script_sound_f));
    out.field("script_type_num", s.script_type_num);
    out.field("script_shinkou", s.script_shinkou);
    out.field("script_blocknum", s.script_blocknum);
    out.field("script_line", s.script_line);
    out.field("script_value", s.script_value);
    out.field("script_time", s.script_time);
    out.field("script_sound", s.script_sound);
    out.field("script_sound_f", s.script_sound_f);
}

// Each member is written through the value overload its type selects. A type that none of int64_t,
// uint32_t, int32_t, float, double or const char* fits unambiguously stops the build here.
void dump_num_reel(replay::JsonOut& out) {
    const num_reel_t& r = num_reel;
    static_assert(replay::covers(r, r.num_mode, r.num_mokuhyo, r.num_now, r.num_old, r.num_scroll, r.num_disp_f,
                                 r.num_kaiten_f, r.num_loop, r.num_time));
    out.field("num_mode", r.num_mode);
    out.field("num_mokuhyo", r.num_mokuhyo);
    out.field("num_now", r.num_now);
    out.field("num_old", r.num_old);
    out.field("num_scroll", r.num_scroll);
    out.field("num_disp_f", r.num_disp_f);
    out.field("num_kaiten_f", r.num_kaiten_f);
    out.field("num_loop", r.num_loop);
    out.field("num_time", r.num_time);
}

// pic_layer1 and pic_layer2 are separate types, each checked by its own static_assert. A member
// added to one layer's struct must be added to that layer's writer, even if the other writer
// already has it.
void dump_pic_layer1(replay::JsonOut& out) {
    const pic_layer1_t& p = pic_layer1;
    static_assert(replay::covers(p, p.pic1_handle, p.pic1_disp_f, p.pic1_mode, p.pic1_w, p.pic1_h, p.pic1_x, p.pic1_dir,
                                 p.pic1_time));
    out.field("pic1_handle", p.pic1_handle);
    out.field("pic1_disp_f", p.pic1_disp_f);
    out.field("pic1_mode", p.pic1_mode);
    out.field("pic1_w", p.pic1_w);
    out.field("pic1_h", p.pic1_h);
    out.field("pic1_x", p.pic1_x);
    out.field("pic1_dir", p.pic1_dir);
    out.field("pic1_time", p.pic1_time);
}

// This has the same shape as dump_pic_layer1, with pic2_ keys taken from its own members.
void dump_pic_layer2(replay::JsonOut& out) {
    const pic_layer2_t& p = pic_layer2;
    static_assert(replay::covers(p, p.pic2_handle, p.pic2_disp_f, p.pic2_mode, p.pic2_w, p.pic2_h, p.pic2_x, p.pic2_dir,
                                 p.pic2_time));
    out.field("pic2_handle", p.pic2_handle);
    out.field("pic2_disp_f", p.pic2_disp_f);
    out.field("pic2_mode", p.pic2_mode);
    out.field("pic2_w", p.pic2_w);
    out.field("pic2_h", p.pic2_h);
    out.field("pic2_x", p.pic2_x);
    out.field("pic2_dir", p.pic2_dir);
    out.field("pic2_time", p.pic2_time);
}

// The four members' sizes must add up to exactly sizeof(movie_layer) for the static_assert to
// pass.
void dump_movie_layer(replay::JsonOut& out) {
    const movie_layer_t& m = movie_layer;
    static_assert(replay::covers(m, m.movie_handle, m.movie_disp_f, m.movie_w, m.movie_h));
    out.field("movie_handle", m.movie_handle);
    out.field("movie_disp_f", m.movie_disp_f);
    out.field("movie_w", m.movie_w);
    out.field("movie_h", m.movie_h);
}

// A float member is written with %.9g, enough digits to read back the same float. For example,
// 0.1f comes out as 0.100000001.
void dump_ekisyo_back(replay::JsonOut& out) {
    const ekisyo_back_t& b = ekisyo_back;
    static_assert(replay::covers(b, b.back_pic_last, b.back_x, b.back_dir, b.back_time));
    out.field("back_pic_last", b.back_pic_last);
    out.field("back_x", b.back_x);
    out.field("back_dir", b.back_dir);
    out.field("back_time", b.back_time);
}

// All twelve members are listed and written. The keys keep their yaku_ prefix inside the
// yaku_anime object.
void dump_yaku_anime(replay::JsonOut& out) {
    const yaku_anime_t& y = yaku_anime;
    static_assert(replay::covers(y, y.yaku_state, y.yaku_x, y.yaku_y, y.yaku_side_x, y.yaku_angle, y.yaku_angle_add,
                                 y.yaku_speed_y, y.yaku_speed_x, y.yaku_time, y.yaku_blend1, y.yaku_blend1_add,
                                 y.yaku_blend2));
    out.field("yaku_state", y.yaku_state);
    out.field("yaku_x", y.yaku_x);
    out.field("yaku_y", y.yaku_y);
    out.field("yaku_side_x", y.yaku_side_x);
    out.field("yaku_angle", y.yaku_angle);
    out.field("yaku_angle_add", y.yaku_angle_add);
    out.field("yaku_speed_y", y.yaku_speed_y);
    out.field("yaku_speed_x", y.yaku_speed_x);
    out.field("yaku_time", y.yaku_time);
    out.field("yaku_blend1", y.yaku_blend1);
    out.field("yaku_blend1_add", y.yaku_blend1_add);
    out.field("yaku_blend2", y.yaku_blend2);
}

// Among these seven records the dump puts ekisyo_back first and yaku_anime last, whatever the
// order of these lines.
const replay::RecordRegistrar num_reel_registrar("num_reel", dump_num_reel);
const replay::RecordRegistrar pic_layer1_registrar("pic_layer1", dump_pic_layer1);
const replay::RecordRegistrar pic_layer2_registrar("pic_layer2", dump_pic_layer2);
const replay::RecordRegistrar movie_layer_registrar("movie_layer", dump_movie_layer);
const replay::RecordRegistrar ekisyo_back_registrar("ekisyo_back", dump_ekisyo_back);
const replay::RecordRegistrar yaku_anime_registrar("yaku_anime", dump_yaku_anime);
const replay::RecordRegistrar script_state_registrar("script_state", dump_script_state);

}  // namespace
