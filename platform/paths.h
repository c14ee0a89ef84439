// paths.h: the game's file names are Windows paths relative to the program's folder ("DATA\PIC_BASE\x.png").
// This resolves them against the disk: '\' becomes '/', every component is matched without regard to
// letter case, and a name that is not valid UTF-8 is read as CP932.
#pragma once

#include <string>

namespace kit_paths {

// The path on disk for a Windows-style path. When no existing file matches, the converted path with
// the components that do exist resolved (so that a file can be created in an existing folder).
std::string resolve(const char* windows_path);

// CP932 text to UTF-8; text that is already valid UTF-8 is returned unchanged.
std::string to_utf8(const char* text);

}  // namespace kit_paths
