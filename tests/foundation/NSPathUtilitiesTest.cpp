#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace {

mode_t permissions(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

class NSPathUtilitiesTest : public ::testing::Test {
protected:
    void TearDown() override { NSSetHomeDirectory(""); }

    TempDirectory temp;
    const std::string container = (temp.path() / "data" / "container").string();
};

}  // namespace

TEST_F(NSPathUtilitiesTest, CreatesPrivateContainerWithDocumentsAndTemporaryFolders) {
    NSSetHomeDirectory(container + "/");

    EXPECT_EQ(container, NSHomeDirectory());
    const std::string temporary = NSTemporaryDirectory();
    EXPECT_EQ(container + "/tmp/", temporary);

    for (const std::string& folder : {container, container + "/Documents", container + "/tmp"}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        EXPECT_EQ(0700u, permissions(folder)) << folder;
    }
}

TEST_F(NSPathUtilitiesTest, TightensOwnFoldersFoundReadableByOthers) {
    std::filesystem::create_directories(container + "/Documents");
    std::filesystem::create_directories(container + "/tmp");
    chmod(container.c_str(), 0755);
    chmod((container + "/Documents").c_str(), 0777);
    chmod((container + "/tmp").c_str(), 0750);
    NSSetHomeDirectory(container);

    NSTemporaryDirectory();

    EXPECT_EQ(0700u, permissions(container));
    EXPECT_EQ(0700u, permissions(container + "/Documents"));
    EXPECT_EQ(0700u, permissions(container + "/tmp"));
}

TEST_F(NSPathUtilitiesTest, LogsButStillAnswersWhenTheContainerIsAFile) {
    std::filesystem::create_directories(temp.path() / "data");
    std::ofstream(container) << "not a folder";
    NSSetHomeDirectory(container);
    NSLogCapture log;

    EXPECT_EQ(container, NSHomeDirectory());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(std::string::npos, log.lines().front().find(container));
}

TEST_F(NSPathUtilitiesTest, DefaultContainerFollowsXdgDataHomeOrFallsBackToHome) {
    const std::string home = (temp.path() / "home").string();
    const ScopedEnvironment homeVariable("HOME", home);
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", temp.path().string() + "/xdg");
        EXPECT_EQ(temp.path().string() + "/xdg/quillabrontexa", NSHomeDirectory());
    }
    // The XDG rules call a relative XDG_DATA_HOME invalid.
    const ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(home + "/.local/share/quillabrontexa", NSHomeDirectory());
    EXPECT_EQ(0700u, permissions(home + "/.local/share/quillabrontexa/Documents"));
}

TEST(NSPathUtilities, AppendingPathComponentJoinsWithOneSlash) {
    struct Case {
        const char* base;
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp", "scratch.png", "/tmp/scratch.png"},
        {"/tmp/", "scratch.png", "/tmp/scratch.png"},
        {"/tmp//", "/a//b/", "/tmp/a/b"},
        {"/", "tmp", "/tmp"},
        {"/tmp", "", "/tmp"},
        {"", "a.png", "a.png"},
        {"relative", "a.png", "relative/a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, stringByAppendingPathComponent(c.base, c.component))
            << c.base << " + " << c.component;
    }
}
