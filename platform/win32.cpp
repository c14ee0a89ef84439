// win32.cpp: the clock, current-folder and beep services under their Windows names. The clock is the
// host's steady clock in milliseconds (the headless host's virtual clock in tests); the file dialogs
// live in dialogs.cpp.
#include "platform/win32.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "platform/internal.h"

DWORD timeGetTime() {
    if (headless::enabled()) return headless::clock_ms();
    // Monotonic time since the machine started, like the original; wraps at 2^32 as callers expect.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<DWORD>(static_cast<uint64_t>(ms.count()));
}

DWORD GetCurrentDirectoryA(DWORD size, char* buf) {
    if (!buf || size == 0) return 0;
    std::vector<char> path(4096);
    while (!getcwd(path.data(), path.size())) {
        if (errno != ERANGE || path.size() > (1u << 20)) return 0;
        path.resize(path.size() * 2);
    }
    size_t len = std::strlen(path.data());
    if (len + 1 > size) return 0;
    std::memcpy(buf, path.data(), len + 1);
    return static_cast<DWORD>(len);
}

BOOL MessageBeep(uint32_t) {
    kit_internal::mixer_beep();
    return 1;
}
