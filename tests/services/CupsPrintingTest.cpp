#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "platform/services/private/CupsPrinting.h"
#include "tests/support/MisbehavingPrintServer.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TempDirectory.h"

namespace {

// Every test talks to a scheduler of its own; without cupsd on the machine there is nothing to
// test against. The time limits are short, so a server that misbehaves costs little time.
class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateCupsScheduler::isInstalled()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
        CupsPrinting::setTimeLimits({0.5, 0.5});
        scheduler.emplace();
        ASSERT_TRUE(scheduler->isRunning()) << scheduler->problem();
    }
    void TearDown() override { CupsPrinting::setTimeLimits({}); }

    std::string writeDocument(const std::string& text) {
        const auto path = (folder.path() / "document.pdf").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempDirectory folder;
    std::optional<PrivateCupsScheduler> scheduler;
};

TEST_F(CupsPrintingTest, ListsTheQueuesOfTheServerWithTheDefaultAndEachDefaultMedia) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    ASSERT_TRUE(scheduler->addQueue("Letters", {"-o", "media-default=na_letter_8.5x11in"}));
    ASSERT_TRUE(scheduler->makeDefault("Letters"));

    const auto destinations = CupsPrinting::destinations();
    ASSERT_EQ(destinations.size(), 2u);
    for (const auto& destination : destinations) {
        EXPECT_EQ(destination.isDefault, destination.name == "Letters") << destination.name;
        const bool letter = destination.name == "Letters";
        EXPECT_NEAR(destination.mediaSize.width, letter ? 612 : 595.28, 0.01) << destination.name;
        EXPECT_NEAR(destination.mediaSize.height, letter ? 792 : 841.89, 0.01) << destination.name;
    }
}

// libcups remembers per thread the server it first met; a thread that printed before must reach
// the scheduler the desktop names now, not the one that has gone.
TEST_F(CupsPrintingTest, AThreadThatAskedAnEarlierSchedulerAsksTheCurrentOne) {
    ASSERT_TRUE(scheduler->addQueue("First"));
    std::vector<std::vector<std::string>> seen;
    const auto names = [] {
        std::vector<std::string> found;
        for (const auto& destination : CupsPrinting::destinations()) found.push_back(destination.name);
        return found;
    };
    std::promise<void> firstListed, schedulerReplaced;
    std::thread worker([&] {
        seen.push_back(names());
        firstListed.set_value();
        schedulerReplaced.get_future().wait();
        seen.push_back(names());
    });
    firstListed.get_future().wait();
    scheduler.reset();
    scheduler.emplace();
    const bool replaced = scheduler->isRunning() && scheduler->addQueue("Second");
    schedulerReplaced.set_value();
    worker.join();
    ASSERT_TRUE(replaced) << scheduler->problem();
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"First"}, {"Second"}}));
}

TEST_F(CupsPrintingTest, AnAcceptedJobCarriesTheCopiesAndOptionsAndKeepsTheDocumentAsGiven) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    const std::string document = "%PDF-1.4\n% a stand-in page\n%%EOF\n";
    const PrintResult result = CupsPrinting::print(
        {writeDocument(document), "Office", "Holiday", 3, {{"sides", "two-sided-long-edge"}, {"print-color-mode", "color"}}});

    ASSERT_TRUE(result.accepted) << result.message;
    EXPECT_GT(result.jobIdentifier, 0);
    const auto attributes = scheduler->jobAttributes(result.jobIdentifier);
    EXPECT_EQ(attributes.at("copies"), "3");
    EXPECT_EQ(attributes.at("sides"), "two-sided-long-edge");
    EXPECT_EQ(attributes.at("print-color-mode"), "color");
    const auto kept = scheduler->keptDocument(result.jobIdentifier);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::string(kept->begin(), kept->end()), document);
}

TEST_F(CupsPrintingTest, RefusalsComeBackWithTheSchedulersOwnText) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    ASSERT_TRUE(scheduler->rejectJobs("Office"));
    const std::string path = writeDocument("%PDF-1.4\n%%EOF\n");

    const PrintResult rejected = CupsPrinting::print({path, "Office", "Holiday", 1, {}});
    EXPECT_FALSE(rejected.accepted);
    EXPECT_NE(rejected.message.find("not accepting jobs"), std::string::npos) << rejected.message;

    const PrintResult unknown = CupsPrinting::print({path, "Nowhere", "Holiday", 1, {}});
    EXPECT_FALSE(unknown.accepted);
    EXPECT_FALSE(unknown.message.empty());

    scheduler->stop();
    const PrintResult stopped = CupsPrinting::print({path, "Office", "Holiday", 1, {}});
    EXPECT_FALSE(stopped.accepted);
    EXPECT_FALSE(stopped.message.empty());
    EXPECT_TRUE(CupsPrinting::destinations().empty());
}

// A server that stalls or hangs up ends the call within the time limits, with the connection's
// own account of what went wrong rather than a stale errno ("Success", "No such file or
// directory") or a job reported as printed.
TEST_F(CupsPrintingTest, AServerThatStallsOrHangsUpFailsInTimeWithTheConnectionsOwnText) {
    using Behaviour = MisbehavingPrintServer::Behaviour;
    struct Case {
        Behaviour behaviour;
        std::regex expected;
    };
    const Case cases[] = {{Behaviour::neverAnswers, std::regex("timed out")},
                          {Behaviour::stallsAfterCreateJob, std::regex("timed out")},
                          {Behaviour::hangsUp, std::regex("Broken pipe|Connection reset")}};
    const std::string path = writeDocument("%PDF-1.4\n%%EOF\n");
    for (const auto& [behaviour, expected] : cases) {
        const MisbehavingPrintServer server(folder.path() / "misbehaving.sock", behaviour);
        ASSERT_TRUE(server.isListening());
        const PrintResult result = CupsPrinting::print({path, "Office", "Holiday", 1, {}});
        EXPECT_FALSE(result.accepted);
        EXPECT_TRUE(std::regex_search(result.message, expected)) << result.message;
        EXPECT_TRUE(CupsPrinting::destinations().empty());
    }
}

TEST(CupsMediaSizeTest, KnowsTheNamesInEveryFormAndFallsBackToA4) {
    struct Case {
        const char* media;
        double width, height;
    };
    const Case cases[] = {{"iso_a4_210x297mm", 595.28, 841.89}, {"A4", 595.28, 841.89},
                          {"na_letter_8.5x11in", 612, 792},     {"Letter", 612, 792},
                          {"iso_a5_148x210mm", 419.53, 595.28}, {"", 595.28, 841.89},
                          {"no such paper", 595.28, 841.89}};
    for (const auto& [media, width, height] : cases) {
        const PrintMediaSize size = CupsPrinting::mediaSize(media);
        EXPECT_NEAR(size.width, width, 0.01) << media;
        EXPECT_NEAR(size.height, height, 0.01) << media;
    }
}

}  // namespace
