// Placeholder until this file is written.
#include "platform/paths.h"

namespace kit_paths {
std::string resolve(const char* p) { return p; }
std::string to_utf8(const char* t) { return t; }
}  // namespace kit_paths
