// scratch_dir.h: a temporary folder of a test's own, unique to the process and the instance, so that
// tests running side by side (ctest -j, the sanitizer build) never share one. Removed with the object.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace support {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag = "zentora") {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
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
