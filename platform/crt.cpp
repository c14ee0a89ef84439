// Placeholder until this file is written.
#include "platform/crt.h"

#include <cerrno>

errno_t fopen_s(FILE** f, const char*, const char*) { *f = nullptr; return ENOENT; }
int fscanf_s(FILE*, const char*, ...) { return -1; }
errno_t strcpy_s(char*, size_t, const char*) { return EINVAL; }
errno_t strcat_s(char*, size_t, const char*) { return EINVAL; }
