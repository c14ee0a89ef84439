// The current-folder service: the host path, bounded by the caller's buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32.h"

namespace {

class HostFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("host_folder_test_" + std::to_string(::getpid())) / "ZENTORA dir";
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        here_ = std::filesystem::current_path().string();
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_.parent_path());
    }
    std::filesystem::path old_, dir_;
    std::string here_;
};

TEST_F(HostFolder, WritesTheFolderWhenItFits) {
    char buf[264];
    std::memset(buf, 'x', sizeof buf);
    DWORD n = GetCurrentDirectoryA(260, buf);
    EXPECT_EQ(n, here_.size());
    EXPECT_STREQ(buf, here_.c_str());
}

TEST_F(HostFolder, FailsWithZeroWhenTheBufferIsTooSmall) {
    struct Row { DWORD size; bool fits; };
    const Row rows[] = {{static_cast<DWORD>(here_.size() + 1), true},  // exactly the text and its zero
                        {static_cast<DWORD>(here_.size()), false},
                        {1, false},
                        {0, false}};
    for (const Row& r : rows) {
        std::string buf(here_.size() + 8, 'x');
        DWORD n = GetCurrentDirectoryA(r.size, buf.data());
        EXPECT_EQ(n, r.fits ? here_.size() : 0u) << "size " << r.size;
        if (!r.fits) {
            EXPECT_EQ(buf[r.size > 0 ? r.size - 1 : 0], 'x') << "wrote into a buffer that is too small";
        }
    }
    EXPECT_EQ(GetCurrentDirectoryA(260, nullptr), 0u);
}

}  // namespace
