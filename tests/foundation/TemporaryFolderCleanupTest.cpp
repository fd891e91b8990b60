#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/TemporaryFolderCleanup.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(TemporaryFolderCleanup, FilesOlderThanADayGoAndEverythingElseStays) {
    namespace fs = std::filesystem;
    TempDirectory folder;
    NSSetHomeDirectory((folder.path() / "container").string());
    const fs::path temporary = NSTemporaryDirectory();
    const auto write = [&](const fs::path& path, std::chrono::hours age) {
        std::ofstream(path) << "picture";
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    };
    write(temporary / "instagram.igo", std::chrono::hours(25));
    write(temporary / "picture-1-0.png", std::chrono::hours(23));
    fs::create_directories(temporary / "folder");
    write(temporary / "folder" / "inside.png", std::chrono::hours(48));
    const fs::path documents = fs::path(NSHomeDirectory()) / "Documents" / "whatsAppTmp.wai";
    write(documents, std::chrono::hours(48));

    removeStaleTemporaryFiles(kTemporaryFileLifetimeSeconds);

    EXPECT_FALSE(fs::exists(temporary / "instagram.igo"));
    EXPECT_TRUE(fs::exists(temporary / "picture-1-0.png"));
    EXPECT_TRUE(fs::exists(temporary / "folder" / "inside.png")) << "folders inside are left alone";
    EXPECT_TRUE(fs::exists(documents)) << "only the temporary folder is cleared";
    NSSetHomeDirectory("");
}

}  // namespace
