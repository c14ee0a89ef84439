// Placeholder until this file is written.
#include "platform/win32.h"

DWORD timeGetTime() { return 0; }
DWORD GetCurrentDirectoryA(DWORD, char*) { return 0; }
BOOL MessageBeep(uint32_t) { return 0; }
