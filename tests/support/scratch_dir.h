// scratch_dir.h: a temporary folder of a test's own, unique to the process and the instance, so that
// tests running side by side (ctest -j, the sanitizer build) never share one. Removed with the object, or
// at the latest when the process ends.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace support {

// The folders still to remove, with the process that made them: a process that leaves through exit()
// (a death test's child, error_exit) skips the destructors, so what is left goes when the process ends.
// A forked child inherits the list but never removes its parent's folders.
struct ScratchRegistry {
    struct Entry {
        std::filesystem::path path;
        pid_t owner;
    };
    std::vector<Entry> live;

    static ScratchRegistry& get() {
        static ScratchRegistry registry;  // made before the handler that reads it is registered
        static const bool handler = std::atexit(remove_left_over) == 0;
        (void)handler;
        return registry;
    }
    static void remove_left_over() {
        std::error_code ec;
        for (const Entry& e : get().live)
            if (e.owner == ::getpid()) std::filesystem::remove_all(e.path, ec);
    }
    void add(const std::filesystem::path& p) { live.push_back({p, ::getpid()}); }
    void remove(const std::filesystem::path& p) {
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i].path == p) {
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag = "zentora") {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        ScratchRegistry::get().add(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        ScratchRegistry::get().remove(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The host path of a file or folder under the scratch folder (relative, with '/').
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

    // Writes bytes to a file under the folder, making its folders first; returns its host path.
    std::string write(const std::string& rel, const std::string& bytes) const {
        const std::filesystem::path p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(path_ / rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void mkdir(const std::string& rel) const { std::filesystem::create_directories(path_ / rel); }

private:
    std::filesystem::path path_;
};

// Makes the folder the current one for the object's life (the game reads every file relative to it).
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace support
