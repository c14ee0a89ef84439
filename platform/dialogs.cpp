// Placeholder until this file is written.
#include "platform/win32.h"

BOOL GetOpenFileNameA(OPENFILENAMEA*) { return 0; }
BOOL GetSaveFileNameA(OPENFILENAMEA*) { return 0; }
