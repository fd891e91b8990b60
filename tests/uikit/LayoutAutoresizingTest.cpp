#include <gtest/gtest.h>

#include "platform/uikit/UIView.h"
#include "tests/support/GeometryExpectations.h"

namespace {

// The superview grows from 100 x 100 to 200 x 150; the subview starts at (10, 20, 30, 40), with
// margins of 10 and 60 horizontally and 20 and 40 vertically.
TEST(LayoutAutoresizing, SuperviewGrowthIsSharedByTheFlexibleParts) {
    struct Case {
        unsigned mask;
        CGRect expected;
    };
    const Case cases[] = {
        {UIViewAutoresizingNone, CGRectMake(10, 20, 30, 40)},
        {UIViewAutoresizingFlexibleWidth, CGRectMake(10, 20, 130, 40)},
        {UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 20, 30, 40)},
        {UIViewAutoresizingFlexibleRightMargin, CGRectMake(10, 20, 30, 40)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(10 + 100.0 * 10 / 70, 20, 30, 40)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(20, 20, 60, 40)},
        {UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 130, 90)},
        {UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin,
         CGRectMake(10, 20 + 50.0 * 20 / 60, 30, 40)},
        {UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 70, 30, 40)},
        {UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin, CGRectMake(10, 20, 30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
        auto child = std::make_shared<UIView>(CGRectMake(10, 20, 30, 40));
        child->setAutoresizingMask(static_cast<UIViewAutoresizing>(c.mask));
        parent->addSubview(child);
        parent->setFrame(CGRectMake(0, 0, 200, 150));
        expectRect(child->frame(), c.expected);
    }
}

TEST(LayoutAutoresizing, FlexibleMarginsOfZeroLengthSplitTheChangeEvenly) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    child->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    parent->addSubview(child);
    parent->setBounds(CGRectMake(0, 0, 200, 100));
    expectRect(child->frame(), CGRectMake(50, 0, 100, 100));
}

TEST(LayoutAutoresizing, NothingMovesWhenTheSuperviewDoesNotAutoresize) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<UIView>(CGRectMake(10, 20, 30, 40));
    child->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    parent->setFrame(CGRectMake(0, 0, 200, 150));
    expectRect(child->frame(), CGRectMake(10, 20, 30, 40));
}

// A turned wrapper scaled through its bounds keeps its content and corner handles in place, the
// way the sticker view relies on.
TEST(LayoutAutoresizing, TurnedViewResizesThroughItsBounds) {
    auto wrapper = std::make_shared<UIView>(CGRectMake(0, 0, 100, 50));
    wrapper->setTransform(CGAffineTransformMakeRotation(0.3));
    auto content = std::make_shared<UIView>(CGRectMake(10, 10, 80, 30));
    content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto handle = std::make_shared<UIView>(CGRectMake(80, 30, 20, 20));
    handle->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin);
    wrapper->addSubview(content);
    wrapper->addSubview(handle);
    wrapper->setBounds(CGRectMake(0, 0, 200, 100));
    expectRect(content->frame(), CGRectMake(10, 10, 180, 80));
    expectRect(handle->frame(), CGRectMake(180, 80, 20, 20));
}

TEST(LayoutAutoresizing, SizeChangeAsksForLayoutOnce) {
    struct CountingView : UIView {
        int passes = 0;
        void layoutSubviews() override {
            UIView::layoutSubviews();
            ++passes;
        }
    };
    auto view = std::make_shared<CountingView>();
    view->layoutIfNeeded();
    EXPECT_EQ(view->passes, 1);
    view->layoutIfNeeded();
    EXPECT_EQ(view->passes, 1);
    view->setFrame(CGRectMake(0, 0, 10, 10));
    view->setCenter(CGPointMake(50, 50));
    view->layoutIfNeeded();
    EXPECT_EQ(view->passes, 2);
}

}  // namespace
