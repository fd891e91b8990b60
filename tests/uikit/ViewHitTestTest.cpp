#include <gtest/gtest.h>

#include <cmath>

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// A window holding `scaled` (drawn twice its size, so it covers 50...250 of the window) and
// `turned`, a view inside it turned a quarter: its top-left corner lands at (130, 50) in the window.
class ViewHitTestRotatedInScaled : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 400, 400));
        scaled = std::make_shared<UIView>(CGRectMake(100, 100, 100, 100));
        scaled->setTransform(CGAffineTransformMakeScale(2, 2));
        turned = std::make_shared<UIView>(CGRectMake(10, 10, 40, 20));
        turned->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
        other = std::make_shared<UIView>(CGRectMake(300, 300, 50, 50));
        window->addSubview(scaled);
        scaled->addSubview(turned);
        window->addSubview(other);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> scaled, turned, other;
};

TEST_F(ViewHitTestRotatedInScaled, PointsConvertThroughTransformsAndBack) {
    expectPoint(turned->convertPointToView(CGPointZero, nullptr), CGPointMake(130, 50));
    expectPoint(turned->convertPointToView(CGPointMake(5, 5), window), CGPointMake(120, 60));
    expectPoint(turned->convertPointFromView(CGPointMake(120, 60), nullptr), CGPointMake(5, 5));
    expectPoint(turned->convertPointToView(CGPointMake(5, 5), scaled), CGPointMake(35, 5));
    expectPoint(turned->convertPointToView(CGPointMake(5, 5), other), CGPointMake(-180, -240));
    expectPoint(other->convertPointToView(CGPointMake(-180, -240), turned), CGPointMake(5, 5));
    expectPoint(scaled->convertPointFromView(CGPointMake(5, 5), turned), CGPointMake(35, 5));
}

TEST_F(ViewHitTestRotatedInScaled, RectsConvertToTheirBoundingBox) {
    const CGRect rect = turned->convertRectToView(turned->bounds(), nullptr);
    EXPECT_NEAR(rect.origin.x, 90, 1e-9);
    EXPECT_NEAR(rect.origin.y, 50, 1e-9);
    EXPECT_NEAR(rect.size.width, 40, 1e-9);
    EXPECT_NEAR(rect.size.height, 80, 1e-9);
    const CGRect back = turned->convertRectFromView(CGRectMake(120, 60, 0, 0), window);
    expectPoint(back.origin, CGPointMake(5, 5));
}

TEST_F(ViewHitTestRotatedInScaled, HitTestFindsTheTurnedView) {
    EXPECT_EQ(window->hitTest(CGPointMake(120, 60), nullptr), turned);
    // Inside the turned view's untransformed frame but outside where it really lies.
    EXPECT_EQ(window->hitTest(CGPointMake(80, 80), nullptr), scaled);
    EXPECT_EQ(window->hitTest(CGPointMake(320, 320), nullptr), other);
    EXPECT_EQ(window->hitTest(CGPointMake(20, 20), nullptr), window);
    EXPECT_EQ(window->hitTest(CGPointMake(500, 20), nullptr), nullptr);
}

TEST_F(ViewHitTestRotatedInScaled, HitTestSkipsViewsThatCannotTakeTouches) {
    struct Case {
        const char* name;
        void (*change)(UIView&);
    };
    const Case cases[] = {
        {"hidden", [](UIView& view) { view.setHidden(true); }},
        {"no user interaction", [](UIView& view) { view.setUserInteractionEnabled(false); }},
        {"alpha below 0.01", [](UIView& view) { view.setAlpha(0.005); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(*turned);
        EXPECT_EQ(window->hitTest(CGPointMake(120, 60), nullptr), scaled);
        c.change(*scaled);
        EXPECT_EQ(window->hitTest(CGPointMake(120, 60), nullptr), window);
    }
}

TEST_F(ViewHitTestRotatedInScaled, SubviewsOutsideTheirSuperviewAreNotHitEvenWithoutClipping) {
    auto outside = std::make_shared<UIView>(CGRectMake(60, 0, 10, 10));
    turned->addSubview(outside);
    EXPECT_FALSE(turned->clipsToBounds());
    const CGPoint inWindow = outside->convertPointToView(CGPointMake(5, 5), nullptr);
    EXPECT_EQ(window->hitTest(inWindow, nullptr), scaled);
}

TEST_F(ViewHitTestRotatedInScaled, FrontMostSubviewWins) {
    auto below = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto above = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    other->addSubview(below);
    other->addSubview(above);
    EXPECT_EQ(window->hitTest(CGPointMake(310, 310), nullptr), above);
    other->bringSubviewToFront(below);
    EXPECT_EQ(window->hitTest(CGPointMake(310, 310), nullptr), below);
}

TEST(ViewHitTest, ViewsOfDifferentTreesMeetWhereTheirRootsArePlaced) {
    auto left = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
    auto right = std::make_shared<UIWindow>(CGRectMake(100, 0, 100, 100));
    expectPoint(left->convertPointToView(CGPointMake(150, 10), right), CGPointMake(50, 10));
}

}  // namespace
