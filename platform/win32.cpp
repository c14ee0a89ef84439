// win32.cpp: the clock, current-folder and beep services under their Windows names. The clock is the
// host's (Backend::now_ms: the window host's steady clock, the headless host's virtual one); the file
// dialogs live in dialogs.cpp.
#include "platform/win32.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"

DWORD timeGetTime() { return kit_internal::backend().now_ms(); }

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
