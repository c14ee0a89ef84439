// crt.h: the bounded C-library functions the game calls that glibc lacks, and the file opening that
// takes the game's Windows-style paths.
#pragma once

#include <cstddef>
#include <cstdio>

using errno_t = int;

// Opens path (Windows form: '\' separators, any letter case, UTF-8 or CP932) with fopen's mode.
// Only plain files open (a folder, pipe or device gives EACCES, as on Windows).
// 0 and *f set on success; an errno value and *f = nullptr otherwise.
errno_t fopen_s(FILE** f, const char* path, const char* mode);

// fscanf with bounds: every %s, %c and %[ takes a char* followed by its buffer size (a size_t-like
// unsigned int). A word that does not fit is a matching failure: the buffer gets an empty text and the
// count stops there. The number of fields read, or EOF (-1) at the end of input before the first.
int fscanf_s(FILE* f, const char* fmt, ...);

// Copies or appends src into dest of size bytes. 0, or non-zero with dest emptied when it would not fit.
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t strcat_s(char* dest, size_t size, const char* src);
