// win32.h: the operating-system services the game calls by their Windows names: the millisecond clock,
// the start folder, the beep and the open and save dialogs (drawn by the kit in its own window).
#pragma once

#include <cstdint>

using DWORD = uint32_t;
using BOOL = int;

// Milliseconds of the clock; wraps at 2^32. On the headless host, the virtual clock.
DWORD timeGetTime();

// Writes the current folder (as the host names it; the path layer takes either separator) into buf, at most size bytes with the
// terminating zero. Its length, or 0 on failure or when it does not fit.
DWORD GetCurrentDirectoryA(DWORD size, char* buf);

// A short beep through the kit's sound.
BOOL MessageBeep(uint32_t type);

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAMEA {
    DWORD lStructSize;
    void* hwndOwner;
    void* hInstance;
    const char* lpstrFilter;  // pairs of zero-terminated texts, description then "*.bdl;*.txt", ended by an empty text
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    char* lpstrFile;  // in: start name (usually empty); out: the chosen path
    DWORD nMaxFile;
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;  // Windows form
    const char* lpstrTitle;
    DWORD Flags;
    uint16_t nFileOffset;
    uint16_t nFileExtension;
    const char* lpstrDefExt;
    intptr_t lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// The kit's in-window file dialogs: a list of the matching files of the starting folder, a name field,
// Enter accepts, Esc cancels; saving asks before replacing. Non-zero with the path in lpstrFile, 0 when
// cancelled, the window closed or the path would not fit nMaxFile. The current folder never changes.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
