// fuzz_script_load.cpp: libFuzzer target for the performance script reader. Each input is written as
// the miss script of a scratch program folder and read with script_load; besides the sanitizers, the
// tables that come out are checked for what the interpreter relies on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace {

// The program folder the reader sees; the fuzzer's own files stay where it runs.
const support::ScratchDir& scratch() {
    static const support::ScratchDir dir("zentora_fuzz_scripts");
    return dir;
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
    if (!support::start_kit()) std::abort();
    // A few media files, so that commands naming them get past the file test.
    scratch().write("data/se/hit.wav", "RIFF");
    scratch().write("data/lcd/reach.png", "PNG");
    scratch().write("data/movie/m.ogv", "OggS");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scratch().write("data/hazure.kvq", std::string(reinterpret_cast<const char*>(data), size));
    kit_console_clear();
    script_state.script_type_num = 0;
    int32_t result = 0;
    {
        const support::InFolder in_scratch(scratch().path());
        result = script_load();
    }
    check_tables(result);
    return 0;
}
