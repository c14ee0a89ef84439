// script_parser.cpp: reading the performance script files into the script tables.
#include "lcd/script_parser.h"

#include <cstdio>
#include <cstring>

#include "lcd/script_state.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "common/messages.h"
#include "common/settings.h"

// One table set per script type, indexed by script_state.script_type_num; script_load clears and
// fills the set of the current type only, so the other types keep what they held.
script_data_t script_data[script_type_count];
// Shared by every tokenizer function: kvq_line must hold the current line piece before any of them
// is called, and kvq_word is overwritten by each kvq_read_word.
kvq_parse_t kvq_parse;

namespace {

// Indexed by script type 0..6, so the order of the paths fixes which file each type reads.
const char* const script_paths[script_type_count] = {
    "data\\hazure.kvq",   "data\\tyuatari.kvq",    "data\\ooatari.kvq",    "data\\st_hazure.kvq",
    "data\\st_start.kvq", "data\\st_tyuatari.kvq", "data\\st_ooatari.kvq",
};

// Counts line pieces, not text lines: script_load stops after 1000 pieces without reporting the
// rest.
constexpr int32_t line_limit = 1000;
// Caps both the leading blanks in parse_line and each run skipped by kvq_skip_space.
constexpr int32_t blank_limit = 50;
constexpr int32_t digit_limit = 20;
// A word is cut at 260 characters; kvq_word has room for the terminator at index 260, and the rest
// of the run stays unread at pos.
constexpr int32_t word_limit = 260;

// What a command reads after its keyword.
enum arg_kind { args_none, args_rule, args_ms, args_sound, args_movie, args_picture };

// Keywords are matched by strcmp against the whole word read, so NUM_ON never matches the start of
// NUM_ON2 and the table order does not decide the match.
struct keyword_t {
    const char* word;
    int32_t code;
    arg_kind args;
};

// In code order; END is compared before these.
const keyword_t keywords[] = {
    {"DISPPIC1", code_disppic1, args_picture},
    {"PLAYSOUND", code_playsound, args_sound},
    {"WAIT", code_wait, args_ms},
    {"STOPSOUND", code_stopsound, args_none},
    {"WAITSOUND", code_waitsound, args_none},
    {"NUM_OFF", code_num_off, args_none},
    {"NUM_ON", code_num_on, args_rule},
    {"NUM_TURN_OFF", code_num_turn_off, args_none},
    {"NUM_TURN_ON", code_num_turn_on, args_rule},
    {"NUM_DISP_OFF", code_num_disp_off, args_none},
    {"DISP_OFF1", code_disp_off1, args_none},
    {"NUM_ON2", code_num_on2, args_rule},
    {"NUM_ON3", code_num_on3, args_rule},
    {"NUM_DISP_ON", code_num_disp_on, args_none},
    {"NUM_ON4", code_num_on4, args_none},
    {"PLAY_RAND", code_play_rand, args_none},
    {"NUM_TURN_ON2", code_num_turn_on2, args_rule},
    {"YAKU_ON", code_yaku_on, args_none},
    {"WAITYAKU", code_waityaku, args_none},
    {"NUM_TURN_ON3", code_num_turn_on3, args_none},
    {"PLAY_MOVIE", code_play_movie, args_movie},
    {"STOP_MOVIE", code_stop_movie, args_none},
    {"DISPPIC2", code_disppic2, args_picture},
    {"WAITBUTTON", code_waitbutton, args_ms},
    {"DISP_OFF2", code_disp_off2, args_none},
};

// The messages with %d are printed through report, which passes the 1-based line number;
// msg_file_open and msg_sum have no number and go through "%s".
const char* const msg_loading = "\nLoading [%s]\n";
const char* const msg_file_open = "KVQファイル、ＯＰＥＮエラー\n";
const char* const msg_weight = "確率数字エラー：%d 行目\n";
const char* const msg_command = "コマンドエラー：%d 行目\n";
const char* const msg_mode = "表示モードエラー：%d 行目\n";
const char* const msg_picture_name = "画像ファイル名エラー：%d 行目\n";
const char* const msg_picture_open = "画像ファイルＯＰＥＮエラー：%d 行目\n";
const char* const msg_sound_name = "音楽ファイル名エラー：%d 行目\n";
const char* const msg_sound_open = "音楽ファイルＯＰＥＮエラー：%d 行目\n";
const char* const msg_movie_open = "動画ファイルＯＰＥＮエラー：%d 行目\n";
const char* const msg_ms_missing = "待ち時間指定エラー：%d 行目\n";
const char* const msg_ms_zero = "待ち時間数値エラー：%d 行目\n";
const char* const msg_rule = "ナンバー指定エラー：%d 行目\n";
const char* const msg_sum = "合計確率エラー\n";

// Every setter and getter calls this first, so an out-of-range type ends the program with that
// caller's own error code before any table is touched.
script_data_t& current_tables(int32_t error_code) {
    const int32_t type = script_state.script_type_num;
    if (type < 0 || type >= script_type_count) error_exit(error_code);
    return script_data[type];
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads the arguments of the command just stored at (block, slot). nullptr when they pass, else the
// message to print.
const char* read_arguments(arg_kind args, int32_t block, int32_t slot, int32_t& pos) {
    // Points into the slot that set_script_filename fills below, so file_check tests the stored
    // copy: a name too long to store is stored empty and then fails the open check.
    const char* const name = script_data[script_state.script_type_num].filename[block][slot];
    switch (args) {
    case args_none: return nullptr;
    case args_rule: {
        // -1 means the line or a '/' comment came before any argument.
        if (kvq_skip_space(pos) < 0) return msg_rule;
        const int32_t n = kvq_read_number(pos);
        // The unsigned cast also refuses numbers that wrapped negative, so only 0..3 pass: "4" is
        // refused, and so is a digit run past 2^31.
        if (static_cast<uint32_t>(n) > 3) return msg_rule;
        set_script_value(block, slot, n);
        return nullptr;
    }
    case args_ms: {
        if (kvq_skip_space(pos) < 0) return msg_ms_missing;
        const int32_t ms = kvq_read_number(pos);
        // A missing number also reads as 0 with nothing consumed, so "WAIT x" gets the zero
        // message rather than the missing one.
        if (ms == 0) return msg_ms_zero;
        set_script_value(block, slot, ms);
        return nullptr;
    }
    // Sound and movie share this path, so a missing movie name is reported with the sound-name
    // message.
    case args_sound:
    case args_movie:
        if (kvq_skip_space(pos) < 0) return msg_sound_name;
        kvq_read_word(pos);
        set_script_filename(block, slot, kvq_parse.kvq_word);
        if (file_check(name) != 0) return args == args_sound ? msg_sound_open : msg_movie_open;
        return nullptr;
    case args_picture: {
        if (kvq_skip_space(pos) < 0) return msg_mode;
        // The picture mode is stored as read, with no range test here.
        const int32_t mode = kvq_read_number(pos);
        set_script_value(block, slot, mode);
        if (kvq_skip_space(pos) < 0) return msg_picture_name;
        kvq_read_word(pos);
        set_script_filename(block, slot, kvq_parse.kvq_word);
        if (file_check(name) != 0) return msg_picture_open;
        return nullptr;
    }
    }
    return nullptr;
}

}  // namespace

int32_t kvq_skip_space(int32_t& pos) {
    const char* const line = kvq_parse.kvq_line;
    for (int32_t i = 0; i < blank_limit; ++i) {
        const char c = line[pos];
        // A newline or '/' ends the arguments; both stay unread so the caller sees where the line
        // ended.
        if (c == '\n' || c == '/') return -1;
        if (!is_blank(c)) return 0;
        ++pos;
    }
    return 0;
}

int32_t kvq_read_number(int32_t& pos) {
    const char* const line = kvq_parse.kvq_line;
    uint32_t n = 0;  // unsigned, so that long numbers wrap instead of overflowing
    // Digits past the twentieth stay unread: "123" reads as 123, and a 25-digit run leaves 5
    // digits at pos.
    for (int32_t i = 0; i < digit_limit && line[pos] >= '0' && line[pos] <= '9'; ++i) {
        n = n * 10u + static_cast<uint32_t>(line[pos] - '0');
        ++pos;
    }
    return static_cast<int32_t>(n);
}

void kvq_read_word(int32_t& pos) {
    const char* const line = kvq_parse.kvq_line;
    char* const word = kvq_parse.kvq_word;
    int32_t len = 0;
    while (len < word_limit) {
        const char c = line[pos];
        if (c == '\0' || c == '\n' || c == '/' || is_blank(c)) break;
        word[len++] = c;
        ++pos;
    }
    word[len] = '\0';
}

int32_t file_check(const char* name) {
    FILE* f = nullptr;
    // The file is only opened for reading and closed at once, so this tests that it can be opened
    // now, not what it holds.
    if (fopen_s(&f, name, "r") != 0 || f == nullptr) return -1;
    std::fclose(f);
    return 0;
}

// Each setter passes its own code (74..77) to current_tables, so the fatal error shows which table
// write met a bad type.
void set_script_kakuritsu(int32_t block, int32_t weight) { current_tables(74).kakuritsu[block] = weight; }

void set_script_command(int32_t block, int32_t slot, int32_t code) { current_tables(75).command[block][slot] = code; }

void set_script_value(int32_t block, int32_t slot, int32_t value) { current_tables(76).value[block][slot] = value; }

void set_script_filename(int32_t block, int32_t slot, const char* name) {
    char* const dest = current_tables(77).filename[block][slot];
    // strcpy_s fails when the name and its terminator exceed 260 bytes; the slot is then emptied
    // so that no partial name is left.
    if (strcpy_s(dest, script_name_size, name) != 0) dest[0] = '\0';
}

// script_blocknum and script_line are used as they stand, without a range test.
int32_t get_script_command() {
    return current_tables(80).command[script_state.script_blocknum][script_state.script_line];
}

int32_t get_script_value() { return current_tables(81).value[script_state.script_blocknum][script_state.script_line]; }

const char* get_script_filename(int32_t block, int32_t slot) { return current_tables(82).filename[block][slot]; }

namespace {

// The reading state of one script_load call.
struct load_state {
    int32_t block = 0;       // block being filled or to be opened next, 0..99
    int32_t slot = 0;        // next slot of the current block, 0..99
    int64_t weight_sum = 0;  // wide, so that no set of weights can wrap round to 100
    int32_t in_block = 0;    // 0 outside a block, 1 inside
    int32_t line_count = 0;  // lines read before the current one
    // Set by any fault; reading goes on, so a faulty file still fills the tables, but script_load
    // returns -1.
    bool failed = false;
};

void report(load_state& st, const char* message) {
    // Pieces are counted, so the number after a line longer than 511 bytes runs one higher for
    // each extra piece.
    kit_console_print(message, st.line_count + 1);
    st.failed = true;
}

// A line outside a block: only BEGIN and its weight matter.
void parse_outside(load_state& st, int32_t& pos) {
    // Any other word outside a block, such as a stray command, END or an empty word, is skipped
    // without a fault.
    kvq_read_word(pos);
    if (std::strcmp(kvq_parse.kvq_word, "BEGIN") != 0) return;
    // The slot restarts at each BEGIN; END does not reset it.
    st.slot = 0;
    // The result is not needed: a missing weight reads as 0 and is refused below.
    kvq_skip_space(pos);
    const int32_t weight = kvq_read_number(pos);
    // A weight that wrapped into the negative range is refused like 0: the block choice counts on
    // every weight being a positive share of 100.
    if (weight <= 0) {
        report(st, msg_weight);
        return;
    }
    // After a refused BEGIN, in_block stays 0, so that block's commands and its END are read as
    // outside lines and skipped.
    set_script_kakuritsu(st.block, weight);
    st.weight_sum += weight;
    st.in_block = 1;
}

// A command line inside a block. true when a limit ends the reading.
bool parse_inside(load_state& st, int32_t& pos) {
    kvq_read_word(pos);
    const char* const word = kvq_parse.kvq_word;
    if (std::strcmp(word, "END") == 0) {
        // The block number advances at END, so the next BEGIN fills the following block; reaching
        // 100 blocks ends the reading.
        ++st.block;
        st.in_block = 0;
        if (st.block >= script_block_max) return true;
        return ++st.slot >= script_slot_max;
    }
    for (const keyword_t& k : keywords) {
        if (std::strcmp(word, k.word) != 0) continue;
        set_script_command(st.block, st.slot, k.code);
        // Cleared before the arguments are read, so a command that takes none stores value 0 and
        // an empty name.
        set_script_value(st.block, st.slot, 0);
        set_script_filename(st.block, st.slot, "");
        const char* const fault = read_arguments(k.args, st.block, st.slot, pos);
        if (fault != nullptr) {
            report(st, fault);  // the slot is not taken: the next command overwrites this one
            return false;
        }
        // At 100 filled slots the reading of the whole file stops.
        return ++st.slot >= script_slot_max;
    }
    // Also reached by an empty word, e.g. a last line of 50 or more blanks without a newline.
    report(st, msg_command);
    return false;
}

// One line piece in kvq_line. true when a limit ends the reading.
bool parse_line(load_state& st) {
    const char* const line = kvq_parse.kvq_line;
    int32_t pos = 0;
    int32_t blanks = 0;
    while (blanks < blank_limit && is_blank(line[pos])) {
        ++pos;
        ++blanks;
    }
    // After the full 50 blanks the line is read from there, even when it ends there.
    if (line[pos] == '/' || (blanks < blank_limit && line[pos] == '\n')) return false;
    if (st.in_block == 0) {
        parse_outside(st, pos);
        return false;
    }
    // in_block is only ever set to 0 or 1; any other value ends the program with 73.
    if (st.in_block != 1) error_exit(73);
    return parse_inside(st, pos);
}

}  // namespace

int32_t script_load() {
    // The type is checked (74) before the clearing loop writes anything.
    script_data_t& tables = current_tables(74);
    // Blocks and slots 0..99 are cleared to code_end, weight 0 and an empty name, so unfilled
    // slots end their blocks.
    for (int32_t b = 0; b < script_block_max; ++b) {
        tables.kakuritsu[b] = 0;
        for (int32_t s = 0; s < script_slot_max; ++s) {
            set_script_command(b, s, code_end);
            set_script_value(b, s, 0);
            set_script_filename(b, s, "");
        }
    }

    check_message();

    // The path goes into the shared file_buffers.file_name, overwriting whatever it held.
    char* const path = file_buffers.file_name;
    path[0] = '\0';
    const int32_t type = script_state.script_type_num;
    if (type < 0 || type >= script_type_count) error_exit(72);
    strcpy_s(path, sizeof file_buffers.file_name, script_paths[type]);
    kit_console_print(msg_loading, path);

    FILE* f = nullptr;
    // When the file cannot be opened the tables stay cleared (all weights 0) and -1 is returned.
    if (fopen_s(&f, path, "r") != 0 || f == nullptr) {
        kit_console_print("%s", msg_file_open);
        return -1;
    }

    load_state st;
    // fgets takes at most 511 bytes a call, so the rest of a longer line is parsed as a line of
    // its own.
    while (std::fgets(kvq_parse.kvq_line, sizeof kvq_parse.kvq_line, f) != nullptr) {
        if (parse_line(st)) break;
        if (++st.line_count >= line_limit) break;
    }
    std::fclose(f);

    // Checked even after other faults: weights 60 and 30 sum to 90, so msg_sum is printed and -1
    // returned.
    if (st.weight_sum != 100) {
        kit_console_print("%s", msg_sum);
        st.failed = true;
    }
    return st.failed ? -1 : 0;
}
