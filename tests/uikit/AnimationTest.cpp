#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"
#include "platform/uikit/private/UIViewAnimationTiming.h"

namespace {

using Ptr = std::shared_ptr<UIView>;

struct Pixel {
    int blue, green, red, alpha;
};

// The tree under root as it shows on screen now, at scale 1.
class Screen {
public:
    explicit Screen(UIView& root) {
        UIGraphicsBeginImageContextWithOptions(root.bounds().size, false, 1);
        root.layer()->renderInContext(UIGraphicsGetCurrentContext());
        image_ = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
    }

    Pixel at(size_t x, size_t y) const {
        const uint8_t* p = image_->CGImage()->pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

private:
    UIImagePtr image_;
};

Ptr coloured(CGRect frame, const UIColorPtr& color) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(color);
    return view;
}

// What a completion was called with, if it was.
struct CompletionRecord {
    std::vector<bool> calls;
    std::function<void(bool)> completion() {
        return [this](bool finished) { calls.push_back(finished); };
    }
};

class Animation : public testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime();
        root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 20));
    }
    void TearDown() override {
        NSRunLoop::main().runUntil([] { return !UIViewAnimationsRunning(); }, 60);
        NSRunLoop::main().runOneTurn();
    }

    static void runFor(double seconds) { NSRunLoop::main().runFor(seconds); }
    static void linear(double duration, UIViewAnimationOptions options, std::function<void()> animations,
                       std::function<void(bool)> completion = nullptr) {
        UIView::animateWithDuration(duration, 0, options | UIViewAnimationOptionCurveLinear, std::move(animations),
                                    std::move(completion));
    }
    static CGFloat shownX(const Ptr& view) {
        const CALayerPresentation shown = view->layer()->presentation();
        return shown.position.x - shown.bounds.size.width / 2;
    }

    Ptr root;
};

}  // namespace

TEST_F(Animation, ModelChangesAtOnceAndTheCompletionRunsAfterTheDuration) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    CompletionRecord record;
    std::optional<CGRect> readInside;
    UIView::animateWithDuration(
        1.0,
        [&] {
            box->setFrame(CGRectMake(100, 0, 10, 10));
            readInside = box->frame();
        },
        record.completion());

    EXPECT_EQ(readInside, CGRectMake(100, 0, 10, 10));
    EXPECT_EQ(box->frame(), CGRectMake(100, 0, 10, 10));
    EXPECT_EQ(shownX(box), 0);
    EXPECT_TRUE(UIViewAnimationsRunning());
    runFor(0.99);
    EXPECT_TRUE(record.calls.empty());
    runFor(0.01);
    EXPECT_EQ(record.calls, std::vector<bool>{true});
    EXPECT_EQ(shownX(box), 100);
    EXPECT_FALSE(UIViewAnimationsRunning());
}

TEST_F(Animation, HalfwayTheScreenShowsTheInterpolatedPositionAndAlpha) {
    auto mover = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    auto fader = coloured(CGRectMake(190, 0, 10, 10), UIColor::blueColor());
    root->addSubview(mover);
    root->addSubview(fader);
    linear(1.0, 0, [&] {
        mover->setCenter(CGPointMake(105, 5));
        fader->setAlpha(0);
    });
    runFor(0.5);

    EXPECT_DOUBLE_EQ(shownX(mover), 50);
    EXPECT_DOUBLE_EQ(fader->layer()->presentation().opacity, 0.5);
    const Screen screen(*root);
    EXPECT_EQ(screen.at(5, 5).alpha, 0);
    EXPECT_EQ(screen.at(55, 5).red, 255);
    EXPECT_EQ(screen.at(55, 5).alpha, 255);
    EXPECT_EQ(screen.at(105, 5).alpha, 0);
    EXPECT_NEAR(screen.at(195, 5).alpha, 128, 1);
}

TEST_F(Animation, TimingCurvesFollowThePlatformsControlPoints) {
    struct Case {
        UIViewAnimationOptions curve;
        double time, expected;
    };
    const Case cases[] = {
        {UIViewAnimationOptionCurveLinear, 0.25, 0.25},
        {UIViewAnimationOptionCurveEaseInOut, 0.25, 0.1291619310},
        {UIViewAnimationOptionCurveEaseInOut, 0.5, 0.5},
        {UIViewAnimationOptionCurveEaseInOut, 0.75, 0.8708380690},
        {UIViewAnimationOptionCurveEaseIn, 0.5, 0.3153568126},
        {UIViewAnimationOptionCurveEaseOut, 0.5, 0.6846431874},
        {UIViewAnimationOptionCurveEaseInOut, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(UIViewAnimationTiming::forOptions(c.curve).progress(c.time), c.expected, 1e-8)
            << c.curve << " at " << c.time;
    }
}

TEST_F(Animation, DefaultCurveEasesInAndOut) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    UIView::animateWithDuration(1.0, [&] { box->setCenter(CGPointMake(105, 5)); });
    runFor(0.25);
    EXPECT_NEAR(shownX(box), 12.91619310, 1e-6);
}

// A second animation of a moving view starts where the view is on screen either way: with the
// begin-from-current-state option it replaces the first, which ends unfinished; without it the two
// add up, and both run to their end.
TEST_F(Animation, ASecondAnimationMidFlightStartsFromTheValueOnScreen) {
    struct Case {
        UIViewAnimationOptions options;
        CGFloat halfway;
        std::vector<bool> firstCompletion;
    };
    const Case cases[] = {
        {UIViewAnimationOptionBeginFromCurrentState, 50 + 150 * 0.5, {false}},
        {0, 200 - 100 * 0.5, {true}},
    };
    for (const Case& c : cases) {
        auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
        root->addSubview(box);
        CompletionRecord first, second;
        linear(1.0, 0, [&] { box->setCenter(CGPointMake(105, 5)); }, first.completion());
        runFor(0.5);
        linear(1.0, c.options, [&] { box->setCenter(CGPointMake(205, 5)); }, second.completion());
        EXPECT_DOUBLE_EQ(shownX(box), 50) << c.options;
        runFor(0.5);
        EXPECT_DOUBLE_EQ(shownX(box), c.halfway) << c.options;
        EXPECT_EQ(first.calls, c.firstCompletion) << c.options;
        EXPECT_TRUE(second.calls.empty());
        runFor(0.5);
        EXPECT_EQ(second.calls, std::vector<bool>{true});
        EXPECT_EQ(shownX(box), 200);
        box->removeFromSuperview();
    }
}

TEST_F(Animation, ALayoutPassInsideTheBlockAnimatesTheFramesItSets) {
    auto panel = coloured(CGRectZero, UIColor::redColor());
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->setFrame(CGRectMake(0, 0, 100, 100));
    root->addSubview(panel);
    auto constrain = [&](NSLayoutAttribute attribute, const Ptr& other, CGFloat constant) {
        auto constraint = NSLayoutConstraint::constraintWithItem(
            panel, attribute, NSLayoutRelationEqual, other, other ? attribute : NSLayoutAttributeNotAnAttribute, 1,
            constant);
        constraint->setActive(true);
        return constraint;
    };
    constrain(NSLayoutAttributeLeft, root, 0);
    constrain(NSLayoutAttributeWidth, nullptr, 100);
    constrain(NSLayoutAttributeHeight, nullptr, 20);
    auto bottom = constrain(NSLayoutAttributeBottom, root, 20);
    root->layoutIfNeeded();
    ASSERT_EQ(panel->frame(), CGRectMake(0, 100, 100, 20));

    linear(1.0, 0, [&] {
        bottom->setConstant(0);
        root->layoutIfNeeded();
    });
    EXPECT_EQ(panel->frame(), CGRectMake(0, 80, 100, 20));
    runFor(0.5);
    EXPECT_DOUBLE_EQ(panel->layer()->presentation().position.y, 100);
}

TEST_F(Animation, CrossDissolveShowsTheOldPictureFadingIntoTheNew) {
    auto swatch = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    auto vanishing = coloured(CGRectMake(20, 0, 10, 10), UIColor::redColor());
    root->addSubview(swatch);
    root->addSubview(vanishing);
    CompletionRecord record;
    const UIViewAnimationOptions dissolve =
        UIViewAnimationOptionTransitionCrossDissolve | UIViewAnimationOptionCurveLinear;
    ASSERT_EQ(dissolve, 0x530000ul);
    UIView::transitionWithView(
        swatch, 1.0, dissolve, [&] { swatch->setBackgroundColor(UIColor::blueColor()); }, record.completion());
    UIView::transitionWithView(vanishing, 1.0, dissolve, [&] { vanishing->setHidden(true); }, nullptr);
    EXPECT_EQ(swatch->backgroundColor(), UIColor::blueColor());

    runFor(0.5);
    const Screen halfway(*root);
    EXPECT_NEAR(halfway.at(5, 5).red, 128, 1);
    EXPECT_NEAR(halfway.at(5, 5).blue, 128, 1);
    EXPECT_EQ(halfway.at(5, 5).alpha, 255);
    EXPECT_NEAR(halfway.at(25, 5).alpha, 128, 1);
    EXPECT_TRUE(record.calls.empty());

    runFor(0.5);
    EXPECT_EQ(record.calls, std::vector<bool>{true});
    const Screen after(*root);
    EXPECT_EQ(after.at(5, 5).blue, 255);
    EXPECT_EQ(after.at(5, 5).red, 0);
    EXPECT_EQ(after.at(25, 5).alpha, 0);
}

TEST_F(Animation, ChangesInsideATransitionBlockAreNotAnimated) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    UIView::transitionWithView(box, 1.0, UIViewAnimationOptionTransitionCrossDissolve,
                               [&] { box->setCenter(CGPointMake(105, 5)); }, nullptr);
    EXPECT_EQ(shownX(box), 100);
}

TEST_F(Animation, ZeroDurationAppliesAtOnceAndCompletesOnTheNextTurn) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    CompletionRecord record;
    UIView::animateWithDuration(0, [&] { box->setAlpha(0.25); }, record.completion());
    EXPECT_DOUBLE_EQ(box->layer()->presentation().opacity, 0.25);
    EXPECT_FALSE(UIViewAnimationsRunning());
    EXPECT_TRUE(record.calls.empty());
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ(record.calls, std::vector<bool>{true});
}

TEST_F(Animation, ABlockThatChangesNothingCompletesOnTheNextTurn) {
    CompletionRecord record;
    UIView::animateWithDuration(1.0, [] {}, record.completion());
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ(record.calls, std::vector<bool>{true});
}

TEST_F(Animation, DelayedAnimationHoldsTheOldValueUntilItStarts) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    CompletionRecord record;
    UIView::animateWithDuration(
        1.0, 0.5, UIViewAnimationOptionCurveLinear, [&] { box->setCenter(CGPointMake(105, 5)); },
        record.completion());
    runFor(0.5);
    EXPECT_EQ(shownX(box), 0);
    runFor(0.5);
    EXPECT_DOUBLE_EQ(shownX(box), 50);
    runFor(0.5);
    EXPECT_EQ(record.calls, std::vector<bool>{true});
}

TEST_F(Animation, RemovingTheLayersAnimationsShowsTheModelAndEndsThemUnfinished) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    root->addSubview(box);
    CompletionRecord record;
    UIView::animateWithDuration(1.0, [&] { box->setCenter(CGPointMake(105, 5)); }, record.completion());
    runFor(0.25);
    box->layer()->removeAllAnimations();
    EXPECT_EQ(shownX(box), 100);
    NSRunLoop::main().runOneTurn();
    EXPECT_EQ(record.calls, std::vector<bool>{false});
    EXPECT_FALSE(UIViewAnimationsRunning());
}

// A nested block joins the outer one, taking its duration; changes made without animation show at
// once, even inside a block.
TEST_F(Animation, NestedBlocksInheritTheOuterDurationAndUnanimatedChangesShowAtOnce) {
    auto joined = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    auto immediate = coloured(CGRectMake(0, 10, 10, 10), UIColor::redColor());
    root->addSubview(joined);
    root->addSubview(immediate);
    CompletionRecord outer, inner;
    linear(
        1.0, 0,
        [&] {
            UIView::animateWithDuration(0.1, [&] { joined->setCenter(CGPointMake(105, 5)); }, inner.completion());
            UIView::performWithoutAnimation([&] { immediate->setCenter(CGPointMake(105, 15)); });
        },
        outer.completion());
    EXPECT_EQ(shownX(immediate), 100);
    runFor(0.5);
    EXPECT_DOUBLE_EQ(shownX(joined), 50);
    EXPECT_TRUE(inner.calls.empty());
    runFor(0.5);
    EXPECT_EQ(outer.calls, std::vector<bool>{true});
    EXPECT_EQ(inner.calls, std::vector<bool>{true});
}

TEST_F(Animation, TheAnimationKeepsItsViewAliveUntilItEnds) {
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    std::weak_ptr<UIView> watched = box;
    UIView::animateWithDuration(0.3, [&] { box->setTransform(CGAffineTransformMakeScale(-1, 1)); });
    box.reset();
    EXPECT_FALSE(watched.expired());
    runFor(0.3);
    EXPECT_TRUE(watched.expired());
}
