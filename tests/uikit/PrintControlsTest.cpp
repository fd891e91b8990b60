/*
 * Checks the stepper and the switch used by the print options sheet by tapping them in a window
 * the harness shows, and checks the page layout PrintPageDocument computes. place() builds a
 * control, adds it to the root view and points its value-changed events at one shared Counter.
 * That lets each test tell taps that changed a value from taps that did not, and changes made in
 * code from changes made by touch.
 */
#include <gtest/gtest.h>

#include "platform/uikit/private/PrintPageDocument.h"
#include "platform/uikit/UIStepper.h"
#include "platform/uikit/UISwitch.h"
#include "tests/support/PdfInspection.h"
#include "tests/support/QuarteredPicture.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

class PrintControlsTest : public ::testing::Test, protected ViewControllerHarness {
protected:
    PrintControlsTest() { show(std::make_shared<UIViewController>()); }

    template <class Control>
    std::shared_ptr<Control> place(CGRect frame) {
        auto control = std::make_shared<Control>(frame);
        window->rootViewController()->view()->addSubview(control);
        // The counter is the target of every control placed, so the count sums events across all
        // of them.
        control->addTarget(counter, &Counter::changed, UIControlEventValueChanged);
        return control;
    }

    struct Counter {
        void changed(const std::shared_ptr<UIControl>&) { ++count; }
        int count = 0;
    };
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(PrintControlsTest, TheStepperStepsWithinItsRangeAndReportsOnlyRealChanges) {
    const auto stepper = place<UIStepper>(CGRectMake(100, 100, UIStepper::defaultWidth, UIStepper::defaultHeight));
    stepper->setMinimumValue(1);
    stepper->setMaximumValue(3);
    stepper->setValue(1);
    // Points 10 in from each end of a stepper placed at 100,100, at row 114, inside its minus and
    // plus halves.
    const CGPoint minus = CGPointMake(110, 114), plus = CGPointMake(184, 114);

    tap(minus);
    EXPECT_EQ(stepper->value(), 1) << "the minus half does nothing at the minimum";
    EXPECT_EQ(counter->count, 0);
    // Four taps from 1: two reach 3 and send one event each, and the two at the maximum change
    // nothing and send nothing.
    for (int taps = 0; taps < 4; ++taps) tap(plus);
    EXPECT_EQ(stepper->value(), 3);
    EXPECT_EQ(counter->count, 2);
    tap(minus);
    EXPECT_EQ(stepper->value(), 2);
    stepper->setValue(40);
    EXPECT_EQ(stepper->value(), 3) << "values set in code are clamped";
    EXPECT_EQ(counter->count, 3) << "and send nothing";
}

TEST_F(PrintControlsTest, TheSwitchTurnsOverOnATapAndNotWhenSetInCode) {
    const auto toggle = place<UISwitch>(CGRectMake(100, 100, UISwitch::defaultWidth, UISwitch::defaultHeight));
    // Each tap flips the switch and sends an event. The later setOn sends none, which makes two in
    // all.
    tap(CGPointMake(120, 115));
    EXPECT_TRUE(toggle->isOn());
    tap(CGPointMake(120, 115));
    EXPECT_FALSE(toggle->isOn());
    toggle->setOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(counter->count, 2);
}

TEST(PrintPageDocumentTest, ThePictureIsFittedIntoThePageAndCentred) {
    struct Case {
        CGSize picture, page;
        CGRect expected;
    };
    // Each picture is scaled by the smaller page-to-picture ratio and centred. 375x667.5 on
    // 595x842 scales by 842 / 667.5, about 1.261, to about 473 wide at x = 297.5 - 236.5. 800x200
    // on 600x800 scales by 0.75 to 600x150 at y = (800 - 150) / 2 = 325. 100x100 scales up by 6 to
    // 600x600 at y = 100.
    const Case cases[] = {
        {{375, 667.5}, {595, 842}, {{297.5 - 375 * 842 / 667.5 / 2, 0}, {375 * 842 / 667.5, 842}}},
        {{800, 200}, {600, 800}, {{0, 325}, {600, 150}}},
        {{100, 100}, {600, 800}, {{0, 100}, {600, 600}}},
    };
    for (const auto& [picture, page, expected] : cases) {
        const CGRect placed = PrintPageDocument::pictureRect(picture, page);
        EXPECT_NEAR(placed.origin.x, expected.origin.x, 1e-9);
        EXPECT_NEAR(placed.origin.y, expected.origin.y, 1e-9);
        EXPECT_NEAR(placed.size.width, expected.size.width, 1e-9);
        EXPECT_NEAR(placed.size.height, expected.size.height, 1e-9);
    }
}

TEST(PrintPageDocumentTest, TheDocumentIsOnePageHoldingThePictureAndAnEmptyPictureHasNone) {
    const auto picture = quarteredPicture(CGSizeMake(375, 667.5));
    // 612x792 is US Letter in points and 595.28x841.89 is A4; the second case puts a wide picture
    // on a tall page.
    const auto pdf = PrintPageDocument::onePagePDF(picture, CGSizeMake(612, 792));
    ASSERT_TRUE(pdf.has_value());
    ExpectOnePageWithQuarteredPictureFitted(pdf->vector(), picture->size(), CGSizeMake(612, 792));

    const auto wide = quarteredPicture(CGSizeMake(300, 100));
    const auto landscape = PrintPageDocument::onePagePDF(wide, CGSizeMake(595.28, 841.89));
    ASSERT_TRUE(landscape.has_value());
    ExpectOnePageWithQuarteredPictureFitted(landscape->vector(), wide->size(), CGSizeMake(595.28, 841.89));

    // An image without a bitmap gives no document at all.
    EXPECT_FALSE(PrintPageDocument::onePagePDF(std::make_shared<UIImage>(), CGSizeMake(612, 792)).has_value());
}

}  // namespace
