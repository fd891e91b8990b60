#include <gtest/gtest.h>

#include "platform/foundation/NSLog.h"
#include "platform/services/AnalyticsClient.h"
#include "tests/services/ServiceTestHelpers.h"

namespace {

class AnalyticsClientTest : public ::testing::Test {
protected:
    TempDirectory temp;
    std::string countsFile = (temp.path() / "Library" / "Analytics" / "analytics.json").string();
};

TEST_F(AnalyticsClientTest, CountsLaunchesAndScreenViewsAcrossLaunches) {
    {
        AnalyticsClient firstLaunch(countsFile);
        firstLaunch.recordScreenView("Home");
        firstLaunch.configureLaunch();
        firstLaunch.recordScreenView("Home");
        firstLaunch.recordScreenView("Editor");
        firstLaunch.recordScreenView("Home");
    }
    AnalyticsClient secondLaunch(countsFile);
    secondLaunch.configureLaunch();
    secondLaunch.recordScreenView("Editor");

    const AnalyticsClient reread(countsFile);
    EXPECT_EQ(reread.launchCount(), 2);
    EXPECT_EQ(reread.screenViewCount("Home"), 2);
    EXPECT_EQ(reread.screenViewCount("Editor"), 2);
    EXPECT_EQ(reread.screenViewCount("Share"), 0);
    EXPECT_EQ(permissionsOf(countsFile), 0600u);
}

TEST_F(AnalyticsClientTest, ASecondConfigureInOneLaunchIsLoggedAndIgnored) {
    AnalyticsClient client(countsFile);
    client.configureLaunch();
    NSLogCapture log;
    client.configureLaunch();
    EXPECT_EQ(client.launchCount(), 1);
    EXPECT_EQ(AnalyticsClient(countsFile).launchCount(), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AnalyticsClientTest, DamagedCountsStartAgainFromZero) {
    writeText(countsFile, "{\"launches\": ");
    NSLogCapture log;
    AnalyticsClient client(countsFile);
    EXPECT_EQ(log.lines().size(), 1u);
    client.configureLaunch();
    EXPECT_EQ(AnalyticsClient(countsFile).launchCount(), 1);
}

TEST(AnalyticsSharedClientTest, TheApplicationsCallsCountInItsContainer) {
    ScopedContainer container;
    AnalyticsClient::configure();
    AnalyticsClient::logScreenView("Home");
    const AnalyticsClient stored((container.path() / "Library/Analytics/analytics.json").string());
    EXPECT_EQ(stored.launchCount(), 1);
    EXPECT_EQ(stored.screenViewCount("Home"), 1);
}

}  // namespace
