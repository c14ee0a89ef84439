// The current-folder service: the host path, bounded by the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32.h"
#include "tests/support/scratch_dir.h"

namespace {

// Creates a subfolder with a blank in its name and makes it the current folder. Members start in
// declaration order: dir_, then its creation (made_), then entering it (in_dir_), then here_, read
// once the folder is current.
class HostFolder : public ::testing::Test {
protected:
    // The current folder for the test, its name holding a blank.
    const support::ScratchDir scratch_{"host_folder_test"};
    const std::filesystem::path dir_ = scratch_.path() / "ZENTORA dir";
    const bool made_ = std::filesystem::create_directories(dir_);
    const support::InFolder in_dir_{dir_};
    const std::string here_ = std::filesystem::current_path().string();
};

TEST_F(HostFolder, WritesTheFolderWhenItFits) {
    char buf[264];
    // The 'x' fill means that a missing terminating zero would make EXPECT_STREQ fail.
    std::memset(buf, 'x', sizeof buf);
    DWORD n = GetCurrentDirectoryA(260, buf);
    EXPECT_EQ(n, here_.size());
    EXPECT_STREQ(buf, here_.c_str());
}

TEST_F(HostFolder, FailsWithZeroWhenTheBufferIsTooSmall) {
    struct Row {
        DWORD size;
        bool fits;
    };
    // Size here_.size() + 1 holds the text and its zero, and the call gives the length without the
    // zero. One byte less, and every smaller size, gives 0.
    const Row rows[] = {{static_cast<DWORD>(here_.size() + 1), true},  // exactly the text and its zero
                        {static_cast<DWORD>(here_.size()), false},
                        {1, false},
                        {0, false}};
    for (const Row& r : rows) {
        std::string buf(here_.size() + 8, 'x');
        DWORD n = GetCurrentDirectoryA(r.size, buf.data());
        EXPECT_EQ(n, r.fits ? here_.size() : 0u) << "size " << r.size;
        if (!r.fits) {
            // Checks that the last byte the call could have written is untouched; for size 0 it
            // checks byte 0.
            EXPECT_EQ(buf[r.size > 0 ? r.size - 1 : 0], 'x') << "wrote into a buffer that is too small";
        }
    }
    EXPECT_EQ(GetCurrentDirectoryA(260, nullptr), 0u);
}

}  // namespace
