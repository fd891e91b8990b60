/*
 * Drives the print options sheet that UIPrintInteractionController presents, end to end against a
 * private CUPS scheduler for each test. Each test adds queues, presents through presentAtOnce or
 * present, and taps the sheet's destinations, stepper, switch and buttons through the harness. It
 * then calls settle so the queued work runs. Afterwards it reads the sheet's controls, the
 * outcomes the completion recorded, the job attributes and kept document the scheduler holds, or
 * the PDFs written under the container's Documents folder. The print controller is one shared
 * object, so TearDown closes any sheet left up before the next test presents.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/private/CupsPrinting.h"
#include "platform/uikit/PrintOptionsViewController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "platform/uikit/UIStepper.h"
#include "platform/uikit/UISwitch.h"
#include "tests/support/MisbehavingPrintServer.h"
#include "tests/support/PdfInspection.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/QuarteredPicture.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

// A4's 210 x 297 mm in points of 1/72 inch, the page used when no queue names a medium.
constexpr CGSize a4{595.2755905511812, 841.8897637795276};

// The shared print controller over a screen in the key window, with a CUPS scheduler of the
// test's own and a container whose Documents/ folder the PDFs go to. The time limits are short,
// so a server that misbehaves costs little time.
class PrintOptionsTest : public ::testing::Test, protected ViewControllerHarness {
protected:
    void SetUp() override {
        if (!PrivateCupsScheduler::isInstalled()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
        CupsPrinting::setTimeLimits({3, 0.5});
        // The scheduler is built only after the skip check, which is why it is held in an
        // optional.
        scheduler.emplace();
        ASSERT_TRUE(scheduler->isRunning()) << scheduler->problem();
        // Save as PDF writes into Documents under this container folder.
        NSSetHomeDirectory((folder.path() / "container").string());
        show(std::make_shared<UIViewController>());
        UIApplication::sharedApplication()->setKeyWindow(window);
    }
    void TearDown() override {
        // A sheet left up would make the next presentAnimated on the shared controller fail. Its
        // completion also captures this fixture, so it is cancelled and settled here, while
        // outcomes still exists.
        if (const auto shown = controller->printOptions()) shown->cancel(false);
        settle();
        // The globals SetUp changed are then put back in reverse order.
        UIApplication::sharedApplication()->setKeyWindow(nullptr);
        NSSetHomeDirectory("");
        CupsPrinting::setTimeLimits({});
    }

    // Presents the options as the share screen sets them up: photo output, long-edge duplex,
    // page range shown; the sheet as it is when the call returns.
    std::shared_ptr<PrintOptionsViewController> presentAtOnce() {
        const auto info = UIPrintInfo::printInfoWithDictionary(nullptr);
        info->setOutputType(UIPrintInfoOutputPhoto);
        info->setDuplex(UIPrintInfoDuplexLongEdge);
        controller->setPrintInfo(info);
        controller->setShowsPageRange(true);
        controller->setPrintingItem(picture);
        // The completion records only whether the job completed. presentAnimated returns false
        // when it shows nothing, as with a sheet already up or a picture without a bitmap.
        EXPECT_TRUE(controller->presentAnimated(true, [this](const auto&, bool completed, const auto&) {
            outcomes.push_back(completed);
        }));
        // Read straight after the call, before any settle, so it is the sheet as it stands before
        // the printers arrive.
        return controller->printOptions();
    }
    // The same once the sheet is up and has heard of the printers.
    std::shared_ptr<PrintOptionsViewController> present() {
        presentAtOnce();
        settle();
        return controller->printOptions();
    }
    static std::vector<std::string> destinationTitles(const std::shared_ptr<PrintOptionsViewController>& sheet) {
        std::vector<std::string> titles;
        for (const auto& button : sheet->destinationButtons()) titles.push_back(button->titleForState(UIControlStateNormal));
        return titles;
    }
    static std::string error(const std::shared_ptr<PrintOptionsViewController>& sheet) {
        // A hidden label counts as no error, so only a message actually shown is compared.
        return sheet->errorLabel()->isHidden() ? "" : sheet->errorLabel()->text().value_or("");
    }

    // x is the fraction across the view's width, taken at its vertical middle; 0.9 lands on the
    // stepper's plus half.
    void tapView(const std::shared_ptr<UIView>& view, CGFloat x = 0.5) {
        // The view's bounds in window coordinates, which is what tap takes.
        const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
        tap(CGPointMake(frame.origin.x + frame.size.width * x, CGRectGetMidY(frame)));
    }
    void choose(const std::shared_ptr<PrintOptionsViewController>& sheet, const std::string& title) {
        for (const auto& button : sheet->destinationButtons()) {
            // Taps every button with that title; with no match, nothing is tapped.
            if (button->titleForState(UIControlStateNormal) == title) tapView(button);
        }
    }
    std::filesystem::path documents() const { return folder.path() / "container" / "Documents"; }
    static std::vector<uint8_t> contents(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    TempDirectory folder;
    std::optional<PrivateCupsScheduler> scheduler;
    // The shared controller, the same object in every test.
    const std::shared_ptr<UIPrintInteractionController> controller = UIPrintInteractionController::sharedPrintController();
    const UIImagePtr picture = quarteredPicture(CGSizeMake(375, 667.5));
    // One entry per completion call, true when the job completed.
    std::vector<bool> outcomes;
};

TEST_F(PrintOptionsTest, TheSheetOffersTheServersPrintersAndSaveAsPDFWithTheInfosOptions) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    ASSERT_TRUE(scheduler->addQueue("Studio"));
    ASSERT_TRUE(scheduler->makeDefault("Studio"));
    const auto sheet = present();
    ASSERT_NE(sheet, nullptr);

    // The queues come first and Save as PDF last, with the scheduler's default chosen.
    EXPECT_EQ(destinationTitles(sheet), (std::vector<std::string>{"Office", "Studio", "Save as PDF"}));
    EXPECT_EQ(sheet->chosenPrinter(), "Studio");
    EXPECT_EQ(sheet->copiesStepper()->value(), 1);
    // On because the info asked for long-edge duplex.
    EXPECT_TRUE(sheet->doubleSidedSwitch()->isOn());
    ASSERT_NE(sheet->pageRangeLabel(), nullptr);
    // Present because setShowsPageRange(true) was called.
    EXPECT_EQ(sheet->pageRangeLabel()->text(), "All Pages");
    EXPECT_FALSE(controller->presentAnimated(true, nullptr)) << "one sheet at a time";
}

// A scheduler that takes the connection and does not answer yet must not hold the screen: the
// sheet is up with "Save as PDF" when the Print button's call returns, and the printers join it
// once the scheduler answers.
TEST_F(PrintOptionsTest, TheSheetOpensWithSaveAsPDFAtOnceAndThePrintersJoinWhenTheyArrive) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    ASSERT_TRUE(scheduler->addQueue("Studio"));
    ASSERT_TRUE(scheduler->makeDefault("Studio"));
    // A paused scheduler takes connections without answering. The helper thread resumes it 300 ms
    // later, so a presentAtOnce that returns with only Save as PDF shows it did not wait.
    scheduler->pause();
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        scheduler->resume();
    });
    const auto sheet = presentAtOnce();
    // Read before the join, so they show the sheet exactly as the call left it.
    const auto titlesAtOnce = destinationTitles(sheet);
    const std::string chosenAtOnce = sheet->chosenPrinter();
    waker.join();
    EXPECT_EQ(titlesAtOnce, std::vector<std::string>{"Save as PDF"});
    EXPECT_EQ(chosenAtOnce, "");

    settle();
    EXPECT_EQ(destinationTitles(sheet), (std::vector<std::string>{"Office", "Studio", "Save as PDF"}));
    EXPECT_EQ(sheet->chosenPrinter(), "Studio");
    const CGRect panel = sheet->printButton()->convertRectToView(sheet->printButton()->bounds(), nullptr);
    EXPECT_NEAR(CGRectGetMaxY(panel) + 16, UIScreen::mainScreen()->bounds().size.height, 0.5)
        << "the panel grows upwards and keeps its buttons on the screen";
}

TEST_F(PrintOptionsTest, AChoiceMadeBeforeThePrintersArriveStands) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    scheduler->pause();
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        scheduler->resume();
    });
    const auto sheet = presentAtOnce();
    // Chosen while the printers are still on their way.
    choose(sheet, "Save as PDF");
    waker.join();
    settle();
    EXPECT_EQ(destinationTitles(sheet), (std::vector<std::string>{"Office", "Save as PDF"}));
    // An empty chosen printer is what Save as PDF shows, so the arriving default must not have
    // replaced the user's choice.
    EXPECT_EQ(sheet->chosenPrinter(), "");
    tapView(sheet->printButton());
    settle();
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // The first PDF in an empty Documents folder gets the number 1.
    EXPECT_TRUE(std::filesystem::exists(documents() / "Print 1.pdf"));
}

// The scheduler stalls, then hangs up, after the sheet listed its printers: each job fails within
// the time limit with the connection's own account, and Cancel works while a job is under way.
TEST_F(PrintOptionsTest, AJobWhoseServerStallsOrHangsUpFailsWithItsOwnTextAndCancelStaysUsable) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    const auto sheet = present();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->chosenPrinter(), "Office");

    // Paused, the scheduler lets the job connect but never answers, so the short time limit has to
    // end it.
    scheduler->pause();
    tapView(sheet->printButton());
    // Right after the tap the job is under way, and Cancel can still be pressed.
    EXPECT_TRUE(sheet->isSubmitting());
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    settle();
    EXPECT_TRUE(std::regex_search(error(sheet), std::regex("timed out"))) << error(sheet);

    // The stopped scheduler's socket is taken over by a server that hangs up, so the send fails
    // with the system's own error text.
    scheduler->stop();
    const MisbehavingPrintServer server(scheduler->socket(), MisbehavingPrintServer::Behaviour::hangsUp);
    ASSERT_TRUE(server.isListening());
    tapView(sheet->printButton());
    settle();
    EXPECT_TRUE(std::regex_search(error(sheet), std::regex("Broken pipe|Connection reset"))) << error(sheet);
    EXPECT_EQ(controller->printOptions(), sheet) << "the sheet stays";
    EXPECT_TRUE(outcomes.empty()) << "nothing was printed, so nothing is reported";

    // A third job against the hanging-up server is cancelled while still submitting. That closes
    // the sheet and reports false exactly once.
    tapView(sheet->printButton());
    ASSERT_TRUE(sheet->isSubmitting());
    tapView(sheet->cancelButton());
    settle();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(controller->printOptions(), nullptr);
}

TEST_F(PrintOptionsTest, PrintSubmitsOnePageFittedOnTheDefaultMediaWithTheChosenCopiesAndSides) {
    // The queue names US Letter, 612x792 points, as its default medium.
    ASSERT_TRUE(scheduler->addQueue("Letters", {"-o", "media-default=na_letter_8.5x11in"}));
    const auto sheet = present();
    ASSERT_NE(sheet, nullptr);
    // Two taps on the plus end take the copies from 1 to 3.
    tapView(sheet->copiesStepper(), 0.9);
    tapView(sheet->copiesStepper(), 0.9);
    EXPECT_EQ(sheet->copiesLabel()->text(), "3 Copies");

    tapView(sheet->printButton());
    settle();

    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(controller->printOptions(), nullptr) << "the sheet closes once the job is accepted";
    // Job 1 is the only job on this test's fresh scheduler.
    const auto attributes = scheduler->jobAttributes(1);
    EXPECT_EQ(attributes.at("copies"), "3");
    EXPECT_EQ(attributes.at("sides"), "two-sided-long-edge");
    // The photo output type goes to the scheduler as colour.
    EXPECT_EQ(attributes.at("print-color-mode"), "color");
    const auto kept = scheduler->keptDocument(1);
    ASSERT_TRUE(kept.has_value());
    ExpectOnePageWithQuarteredPictureFitted(*kept, picture->size(), CGSizeMake(612, 792));
}

TEST_F(PrintOptionsTest, OneSidedWhenTheSwitchIsOffAndA4WhenTheQueueNamesNoMedia) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    const auto sheet = present();
    ASSERT_NE(sheet, nullptr);
    // The switch starts on because of the long-edge duplex, so one tap turns it off.
    tapView(sheet->doubleSidedSwitch());
    tapView(sheet->printButton());
    settle();

    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(scheduler->jobAttributes(1).at("sides"), "one-sided");
    const auto kept = scheduler->keptDocument(1);
    ASSERT_TRUE(kept.has_value());
    ExpectOnePageWithQuarteredPictureFitted(*kept, picture->size(), a4);
}

TEST_F(PrintOptionsTest, ARejectingQueueOrAStoppedSchedulerShowsCupsTextAndReportsNothing) {
    ASSERT_TRUE(scheduler->addQueue("Office"));
    ASSERT_TRUE(scheduler->rejectJobs("Office"));
    const auto sheet = present();
    ASSERT_NE(sheet, nullptr);

    tapView(sheet->printButton());
    settle();
    EXPECT_EQ(controller->printOptions(), sheet) << "the sheet stays";
    EXPECT_FALSE(sheet->errorLabel()->isHidden());
    EXPECT_NE(sheet->errorLabel()->text().value_or("").find("not accepting jobs"), std::string::npos);
    EXPECT_TRUE(sheet->printButton()->isEnabled()) << "the user may try again";

    // With the scheduler stopped there is nothing to connect to, so any error text will do.
    scheduler->stop();
    tapView(sheet->printButton());
    settle();
    EXPECT_EQ(controller->printOptions(), sheet);
    EXPECT_FALSE(sheet->errorLabel()->text().value_or("").empty());
    EXPECT_TRUE(outcomes.empty()) << "nothing was printed, so nothing is reported";

    // Cancel is the only outcome reported, and it is false.
    tapView(sheet->cancelButton());
    settle();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(PrintOptionsTest, SaveAsPDFWritesTheSamePageIntoANewFileOfDocumentsEachTime) {
    // Each round presents anew, which works only if the previous save closed the sheet.
    for (const char* expected : {"Print 1.pdf", "Print 2.pdf"}) {
        const auto sheet = present();
        ASSERT_NE(sheet, nullptr);
        choose(sheet, "Save as PDF");
        // The Print button takes the title Save for this destination.
        EXPECT_EQ(sheet->printButton()->titleForState(UIControlStateNormal), "Save");
        tapView(sheet->printButton());
        settle();
        ASSERT_TRUE(std::filesystem::exists(documents() / expected)) << expected;
    }
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    // No queue exists to name a medium, so the PDF page is A4.
    ExpectOnePageWithQuarteredPictureFitted(contents(documents() / "Print 2.pdf"), picture->size(), a4);
}

TEST_F(PrintOptionsTest, NothingIsShownWithoutAPictureWithABitmap) {
    // An image with no bitmap and no image at all are both refused, and no sheet is left up.
    controller->setPrintingItem(std::make_shared<UIImage>());
    EXPECT_FALSE(controller->presentAnimated(true, nullptr));
    controller->setPrintingItem(nullptr);
    EXPECT_FALSE(controller->presentAnimated(true, nullptr));
    EXPECT_EQ(controller->printOptions(), nullptr);
}

}  // namespace
