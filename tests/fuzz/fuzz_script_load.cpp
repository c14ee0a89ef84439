// fuzz_script_load.cpp: libFuzzer target for the performance script reader. Each input is written as
// the miss script of a scratch program folder and read with script_load; besides the sanitizers, the
// tables that come out are checked for what the interpreter relies on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch;  // the program folder the reader sees; the fuzzer's own files stay where it runs
fs::path home;

void write_file(const fs::path& p, const char* bytes, size_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

void remove_scratch() {
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

// Traps when the tables break a promise of the reader.
void check_tables(int32_t result) {
    if (result != 0 && result != -1) __builtin_trap();
    const script_data_t& t = script_data[0];
    int64_t sum = 0;
    for (int32_t b = 0; b < 102; ++b) {
        if (b >= script_block_max && t.kakuritsu[b] != 0) __builtin_trap();
        if (t.kakuritsu[b] < 0) __builtin_trap();
        sum += t.kakuritsu[b];
        for (int32_t s = 0; s < 102; ++s) {
            if (t.command[b][s] < 0 || t.command[b][s] > 25) __builtin_trap();
            if ((b >= script_block_max || s >= script_slot_max) && t.command[b][s] != code_end) __builtin_trap();
            if (std::memchr(t.filename[b][s], '\0', script_name_size) == nullptr) __builtin_trap();
        }
    }
    if (result == 0 && sum != 100) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    headless::enable();
    if (kit_startup() != 0) std::abort();
    std::random_device rd;
    scratch = fs::temp_directory_path() / ("zentora_fuzz_scripts_" + std::to_string(rd()));
    home = fs::current_path();
    // A few media files, so that commands naming them get past the file test.
    write_file(scratch / "data/se/hit.wav", "RIFF", 4);
    write_file(scratch / "data/lcd/reach.png", "PNG", 3);
    write_file(scratch / "data/movie/m.ogv", "OggS", 4);
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_file(scratch / "data/hazure.kvq", reinterpret_cast<const char*>(data), size);
    kit_console_clear();
    script_state.script_type_num = 0;
    fs::current_path(scratch);
    const int32_t result = script_load();
    fs::current_path(home);
    check_tables(result);
    return 0;
}
