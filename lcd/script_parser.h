// script_parser.h: the performance script files ("data\hazure.kvq" ... "data\st_ooatari.kvq"), read at
// every game start into one fixed table set per script type, and the accessors through which the
// interpreter reads the stored commands.
//
// A file holds weighted blocks (BEGIN weight ... END) of one command a line. The reader is byte based:
// lines are read in pieces of at most 511 bytes, at most 1000 pieces a file; a block holds at most 100
// slots and a file at most 100 blocks. Every fault is reported on the kit's text console with the
// 1-based line number, and reading goes on with the next line.
// Depends on the kit's console, the bounded file functions of platform/crt.h, and common/ for the
// shared path buffer, the message check and the fatal error screen.
#pragma once

#include <cstdint>

constexpr int32_t script_type_count = 7;
constexpr int32_t script_block_max = 100;  // blocks a file may fill; the tables hold 102
constexpr int32_t script_slot_max = 100;   // slots a block may fill; the tables hold 102
constexpr int32_t script_name_size = 260;  // bytes of a stored file name, its terminator included

// Command codes as stored in the tables; 0 ends a block.
enum script_code : int32_t {
    code_end = 0,
    code_disppic1 = 1,
    code_playsound = 2,
    code_wait = 3,
    code_stopsound = 4,
    code_waitsound = 5,
    code_num_off = 6,
    code_num_on = 7,
    code_num_turn_off = 8,
    code_num_turn_on = 9,
    code_num_disp_off = 10,
    code_disp_off1 = 11,
    code_num_on2 = 12,
    code_num_on3 = 13,
    code_num_disp_on = 14,
    code_num_on4 = 15,
    code_play_rand = 16,
    code_num_turn_on2 = 17,
    code_yaku_on = 18,
    code_waityaku = 19,
    code_num_turn_on3 = 20,
    code_play_movie = 21,
    code_stop_movie = 22,
    code_disppic2 = 23,
    code_waitbutton = 24,
    code_disp_off2 = 25,
};

// The tables of one script type. Blocks and slots 100 and 101 are never written, so slot 100 of every
// block reads as code 0 and a block that filled all its slots still ends.
struct script_data_t {
    int32_t kakuritsu[102];                     // weight of each block (its chance in 100), 0 unused
    int32_t command[102][102];                  // code 0..25 by block and slot
    int32_t value[102][102];                    // the number argument: mode, ms or rule n
    char filename[102][102][script_name_size];  // the file argument, at most 259 bytes, terminated
};
// One instance per script type, in static storage (about 2.7 MB each).
extern script_data_t script_data[script_type_count];

// The reader's buffers: the line piece being parsed and the word last read.
struct kvq_parse_t {
    char kvq_line[512];  // one read of at most 511 bytes and its terminator
    char kvq_word[388];  // at most 260 characters and the terminator
};
extern kvq_parse_t kvq_parse;

// Reads the file of script_state.script_type_num into its tables, replacing them. Called by the game
// start once for each type 0..6. Prints "\nLoading [path]\n" and a line for every fault on the kit's
// console. Returns 0 when the file was read without fault and its weights sum to 100, -1 otherwise
// (also when it cannot be opened). Ends the program through error_exit: 90 when the window has been
// closed, 72 or 74 to 77 for a script type outside 0..6.
int32_t script_load();

// Table setters for the current script type; none tests the block (0..101) or slot (0..101).
// Each ends the program through error_exit when the type is outside 0..6: 74, 75, 76, 77.
void set_script_kakuritsu(int32_t block, int32_t weight);
void set_script_command(int32_t block, int32_t slot, int32_t code);
void set_script_value(int32_t block, int32_t slot, int32_t value);
// Copies at most 259 bytes and the terminator; a longer name is stored empty.
void set_script_filename(int32_t block, int32_t slot, const char* name);

// Getters for the interpreter: the command and number at script_blocknum, script_line of the current
// type (error_exit 80, 81 for a type outside 0..6), and the file name at the given block and slot
// (82), valid until the type is read again.
int32_t get_script_command();
int32_t get_script_value();
const char* get_script_filename(int32_t block, int32_t slot);

// Tokenizer over kvq_parse.kvq_line; the position is an index into it and advances over what is read.
// Skips at most 50 blanks (space, tab): -1 when the newline or a '/' comes first (left unread),
// 0 otherwise, also at the end of the line's text and after 50 blanks.
int32_t kvq_skip_space(int32_t& pos);
// Up to 20 decimal digits, wrapping modulo 2^32; 0 and nothing consumed when no digit stands.
int32_t kvq_read_number(int32_t& pos);
// Copies the run up to a blank, tab, '/', newline or the end of the text, at most 260 characters,
// into kvq_parse.kvq_word; the stopping character is left unread. The word may be empty.
void kvq_read_word(int32_t& pos);

// 0 when the named file (a Windows-style path relative to the current folder) can be opened and read
// now, -1 when it cannot; only a plain file counts (no folder, no device).
int32_t file_check(const char* name);
