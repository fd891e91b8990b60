#include <gtest/gtest.h>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIButton.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

UIImagePtr solidImage(CGFloat white) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 1);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::colorWithWhite(white, 1)->CGColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 10, 10));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

TEST(ButtonContent, StatesWithoutTheirOwnValueShowTheNormalOne) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 4, 35, 35));
    EXPECT_EQ(button->buttonType(), UIButtonTypeCustom);
    const auto normal = solidImage(0.2), selected = solidImage(0.8);
    button->setImage(normal, UIControlStateNormal);
    button->setImage(selected, UIControlStateSelected);
    button->setTitle("Back", UIControlStateNormal);

    EXPECT_EQ(button->currentImage(), normal);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selected);
    // Selected and highlighted together is its own state, which falls back to normal.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), normal);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Back");
    EXPECT_EQ(button->backgroundImageForState(UIControlStateDisabled), nullptr);
}

// The blue byte of the pixel at the middle of the button as drawn into a bitmap of its size.
int middleBlue(UIView& view) {
    const CGSize size = view.bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    view.drawViewHierarchyInRect(view.bounds(), false);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const auto bitmap = image->CGImage();
    const size_t x = static_cast<size_t>(size.width / 2), y = static_cast<size_t>(size.height / 2);
    return bitmap->data()[y * bitmap->bytesPerRow() + 4 * x];
}

TEST(ButtonDrawing, APressedButtonDarkensAndADisabledOneFadesItsNormalImage) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 35, 35));
    button->setImage(solidImage(1), UIControlStateNormal);
    const int normal = middleBlue(*button);
    EXPECT_EQ(normal, 255);
    button->setHighlighted(true);
    EXPECT_LT(middleBlue(*button), normal);
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_LT(middleBlue(*button), normal);
    // A state with an image of its own shows that image as it is.
    button->setImage(solidImage(1), UIControlStateDisabled);
    EXPECT_EQ(middleBlue(*button), normal);
}

class ButtonTouches : public TouchFixture, public ::testing::Test {};

TEST_F(ButtonTouches, ATapSendsTouchUpInsideOnlyWhileEnabled) {
    struct Screen {
        void undoREdoAction(const std::shared_ptr<UIButton>& sender) { tags.push_back(sender->tag()); }
        std::vector<long> tags;
    };
    auto screen = std::make_shared<Screen>();
    auto undo = UIButton::buttonWithType(UIButtonTypeCustom);
    undo->setFrame(CGRectMake(0, 4, 35, 35));
    undo->setTag(350);
    undo->addTarget(screen, &Screen::undoREdoAction, UIControlEventTouchUpInside);
    window->addSubview(undo);

    undo->setEnabled(false);
    tap(CGPointMake(10, 10));
    undo->setEnabled(true);
    touches->touchDown(CGPointMake(10, 10));
    EXPECT_TRUE(undo->isHighlighted());
    touches->touchUp(CGPointMake(12, 10));
    EXPECT_FALSE(undo->isHighlighted());
    EXPECT_EQ(screen->tags, (std::vector<long>{350}));
}

}  // namespace
