#include <gtest/gtest.h>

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

TEST_F(SettingsTest, ADamagedFileReadsAsEmptyAndIsKeptUntilTheNextChange) {
    for (const char* damaged : {"{\"album\": ", "[1, 2]", "\xff\xfe"}) {
        SCOPED_TRACE(damaged);
        writeText(settingsFile, damaged);
        NSLogCapture log;
        NSUserDefaults settings(settingsFile);
        EXPECT_FALSE(settings.objectForKey("album").has_value());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("damaged"), std::string::npos);
        EXPECT_EQ(contentsOf(settingsFile), damaged);

        settings.setBool(true, "sound");
        EXPECT_TRUE(NSUserDefaults(settingsFile).boolForKey("sound"));
    }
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
