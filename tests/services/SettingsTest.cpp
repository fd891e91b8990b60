#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <regex>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/services/NSUserDefaults.h"
#include "tests/services/ServiceTestHelpers.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    ScopedContainer container;
    std::filesystem::path settingsFile = container.path() / "Library/Preferences/settings.json";
};

TEST_F(SettingsTest, ValuesSurviveAReloadInAPrivateFile) {
    {
        NSUserDefaults settings(settingsFile);
        settings.setObject("Pictures/Edits", "album");
        settings.setInteger(42, "launchCount");
        settings.setDouble(0.25, "zoom");
        settings.setBool(true, "notificationsAllowed");
        settings.setBool(false, "sound");
    }
    NSUserDefaults reloaded(settingsFile);
    EXPECT_EQ(reloaded.stringForKey("album"), "Pictures/Edits");
    EXPECT_EQ(reloaded.integerForKey("launchCount"), 42);
    EXPECT_DOUBLE_EQ(reloaded.doubleForKey("zoom"), 0.25);
    EXPECT_TRUE(reloaded.boolForKey("notificationsAllowed"));
    EXPECT_FALSE(reloaded.boolForKey("sound"));
    ASSERT_TRUE(reloaded.objectForKey("sound").has_value());
    EXPECT_EQ(reloaded.objectForKey("sound")->kind(), PayloadValue::Kind::boolean);

    EXPECT_FALSE(reloaded.objectForKey("missing").has_value());
    EXPECT_FALSE(reloaded.stringForKey("missing").has_value());
    EXPECT_EQ(reloaded.integerForKey("missing"), 0);
    EXPECT_FALSE(reloaded.boolForKey("missing"));

    EXPECT_EQ(permissionsOf(settingsFile), 0600u);
    EXPECT_EQ(permissionsOf(settingsFile.parent_path()), 0700u);
}

TEST_F(SettingsTest, ValuesConvertBetweenKindsAsThePlatformDoes) {
    NSUserDefaults settings(settingsFile);
    settings.setObject("17", "text");
    settings.setObject("YES", "flag");
    settings.setDouble(2.9, "fraction");
    EXPECT_EQ(settings.integerForKey("text"), 17);
    EXPECT_TRUE(settings.boolForKey("text"));
    EXPECT_TRUE(settings.boolForKey("flag"));
    EXPECT_EQ(settings.integerForKey("fraction"), 2);
    EXPECT_EQ(settings.stringForKey("fraction"), "2.9");

    settings.removeObjectForKey("text");
    EXPECT_FALSE(NSUserDefaults(settingsFile).objectForKey("text").has_value());
}

// The files beside the settings file whose names say they are damaged copies.
std::vector<std::filesystem::path> damagedCopiesBeside(const std::filesystem::path& settingsFile) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(settingsFile.parent_path())) {
        if (std::regex_match(entry.path().filename().string(), std::regex(R"(settings-damaged-\d{8}-\d{6}(-\d+)?\.json)"))) {
            copies.push_back(entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

TEST_F(SettingsTest, ADamagedFileIsMovedAsideUnderADatedNameBeforeTheFirstChange) {
    using namespace std::string_literals;
    // The last would be read as its first object alone, and what follows the NUL lost at the next save.
    const std::vector<std::string> damagedFiles = {"{\"album\": ", "[1, 2]", "\xff\xfe",
                                                   "{\"a\": 1}\0{\"MailTransport\": \"/usr/bin/mail\"}"s};
    for (const std::string& damaged : damagedFiles) {
        SCOPED_TRACE(damaged);
        writeText(settingsFile, damaged);
        NSLogCapture log;
        NSUserDefaults settings(settingsFile);
        EXPECT_FALSE(settings.objectForKey("album").has_value());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("damaged"), std::string::npos);
        EXPECT_EQ(contentsOf(settingsFile), damaged) << "reading alone changes nothing";

        settings.setBool(true, "sound");
        settings.setBool(false, "vibration");
        EXPECT_TRUE(NSUserDefaults(settingsFile).boolForKey("sound"));
    }
    const std::vector<std::filesystem::path> copies = damagedCopiesBeside(settingsFile);
    ASSERT_EQ(copies.size(), damagedFiles.size()) << "copies made in the same second get their own names";
    std::vector<std::string> kept;
    for (const auto& copy : copies) kept.push_back(contentsOf(copy));
    EXPECT_TRUE(std::is_permutation(kept.begin(), kept.end(), damagedFiles.begin()));
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A link to a folder stands for any file that exists but gives an error when read; unlike a
    // file without read permission, it cannot be read even by root.
    const std::filesystem::path elsewhere = container.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(settingsFile.parent_path());
    std::filesystem::create_directory_symlink(elsewhere, settingsFile);

    NSLogCapture log;
    NSUserDefaults settings(settingsFile);
    settings.setObject("Pictures/Edits", "album");
    EXPECT_EQ(settings.stringForKey("album"), "Pictures/Edits") << "the change holds for this run";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(settingsFile));
    EXPECT_EQ(std::filesystem::read_symlink(settingsFile), elsewhere);
    EXPECT_TRUE(damagedCopiesBeside(settingsFile).empty());
}

// A FIFO in place of the file would block the start until something wrote to it; only a regular
// file is read, and anything else is left alone like any other file that cannot be read.
TEST_F(SettingsTest, AFIFOInPlaceOfTheFileIsUnreadableAndDoesNotBlock) {
    std::filesystem::create_directories(settingsFile.parent_path());
    ASSERT_EQ(::mkfifo(settingsFile.c_str(), 0600), 0);

    NSLogCapture log;
    auto loading = std::async(std::launch::async, [&] { return std::make_unique<NSUserDefaults>(settingsFile); });
    if (loading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Lets the blocked open and read finish, so that the test ends.
        ::close(::open(settingsFile.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "reading the settings blocked on the FIFO";
    }
    const std::unique_ptr<NSUserDefaults> settings = loading.get();
    settings->setObject("Pictures/Edits", "album");
    settings->setBool(true, "sound");
    EXPECT_EQ(settings->stringForKey("album"), "Pictures/Edits") << "the change holds for this run";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::lstat(settingsFile.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(damagedCopiesBeside(settingsFile).empty());
}

TEST_F(SettingsTest, StandardSettingsFollowTheContainer) {
    const std::shared_ptr<NSUserDefaults> settings = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(settings->path(), settingsFile.string());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults(), settings);

    ScopedContainer other;
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->path(),
              (other.path() / "Library/Preferences/settings.json").string());
}

}  // namespace
