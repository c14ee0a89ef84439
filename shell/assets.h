// assets.h: the start-up loading of every picture, gimmick piece, canvas and sound into the handle records
// of common/asset_handles.h.
#pragma once

#include <cstdint>

#include "common/asset_handles.h"

// Loads one picture; on failure prints "FileError: %s\n", sets load_error_f and returns -1.
int32_t load_pic(const char* path);
// The same for a sound with three play buffers.
int32_t load_sound(const char* path);

// The report that ends a run whose start-up files or script files failed: the prompt under the console's
// lines, a beep, a key wait, the release sequence, the kit's shutdown and exit(100).
[[noreturn]] void load_error_report();

// Loads everything in order with progress lines on the console. Ends the process with the load-error
// report (exit 100) when a file failed, or through error_exit (10 to 15, 90).
void load_assets();
