#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/GeometryExpectations.h"

namespace {

TEST(ViewGeometry, FrameFollowsCenterBoundsAndTransform) {
    struct Case {
        const char* name;
        CGAffineTransform transform;
        CGRect frame;
    };
    const Case cases[] = {
        {"identity", CGAffineTransformIdentity, CGRectMake(10, 20, 100, 50)},
        {"quarter turn", CGAffineTransformMakeRotation(M_PI / 2), CGRectMake(35, -5, 50, 100)},
        {"scale 2", CGAffineTransformMakeScale(2, 2), CGRectMake(-40, -5, 200, 100)},
        {"translation", CGAffineTransformMakeTranslation(5, -5), CGRectMake(15, 15, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIView>(CGRectMake(10, 20, 100, 50));
        view->setTransform(c.transform);
        EXPECT_EQ(view->center(), CGPointMake(60, 45));
        EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 50));
        expectRect(view->frame(), c.frame);
    }
}

TEST(ViewGeometry, SettingFrameOfTransformedViewKeepsTransform) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    view->setFrame(CGRectMake(0, 0, 100, 60));
    EXPECT_EQ(view->center(), CGPointMake(50, 30));
    expectRect(view->bounds(), CGRectMake(0, 0, 50, 30));
    expectRect(view->frame(), CGRectMake(0, 0, 100, 60));

    view->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    view->setFrame(CGRectMake(0, 0, 20, 80));
    expectRect(view->bounds(), CGRectMake(0, 0, 80, 20));
}

TEST(ViewGeometry, BoundsOriginShiftsSubviewsButNotFrame) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 200));
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<UIView>(CGRectMake(50, 50, 10, 10));
    root->addSubview(parent);
    parent->addSubview(child);
    parent->setBounds(CGRectMake(40, 40, 100, 100));
    EXPECT_EQ(parent->frame(), CGRectMake(0, 0, 100, 100));
    EXPECT_EQ(child->convertPointToView(CGPointZero, parent), CGPointMake(50, 50));
    EXPECT_EQ(child->convertPointToView(CGPointZero, nullptr), CGPointMake(10, 10));
}

std::vector<std::shared_ptr<UIView>> makeViews(int count) {
    std::vector<std::shared_ptr<UIView>> views;
    for (int index = 0; index < count; ++index) {
        views.push_back(std::make_shared<UIView>());
        views.back()->setTag(index);
    }
    return views;
}

std::string order(const UIView& parent) {
    std::string text;
    for (const auto& view : parent.subviews()) text += std::to_string(view->tag());
    return text;
}

TEST(ViewHierarchy, SubviewOrderOperations) {
    auto parent = std::make_shared<UIView>();
    auto v = makeViews(5);
    parent->addSubview(v[0]);
    parent->addSubview(v[1]);
    parent->addSubview(v[2]);
    EXPECT_EQ(order(*parent), "012");
    parent->insertSubview(v[3], 1);
    EXPECT_EQ(order(*parent), "0312");
    parent->insertSubview(v[4], 99);
    EXPECT_EQ(order(*parent), "03124");
    parent->bringSubviewToFront(v[0]);
    EXPECT_EQ(order(*parent), "31240");
    parent->sendSubviewToBack(v[4]);
    EXPECT_EQ(order(*parent), "43120");
    parent->insertSubviewAboveSubview(v[4], v[2]);
    EXPECT_EQ(order(*parent), "31240");
    parent->insertSubviewBelowSubview(v[0], v[3]);
    EXPECT_EQ(order(*parent), "03124");
    parent->insertSubviewBelowSubview(v[4], v[1]);
    EXPECT_EQ(order(*parent), "03412");
    parent->addSubview(v[3]);
    EXPECT_EQ(order(*parent), "04123");
    v[1]->removeFromSuperview();
    EXPECT_EQ(order(*parent), "0423");
    EXPECT_EQ(v[1]->superview(), nullptr);
}

class RecordingView : public UIView {
public:
    std::vector<std::string>* log = nullptr;
    void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override {
        log->push_back(std::string("willMove:") + (newSuperview ? std::to_string(newSuperview->tag()) : "nil"));
    }
    void didMoveToSuperview() override {
        log->push_back("didMove:" + (superview() ? std::to_string(superview()->tag()) : std::string("nil")));
    }
    void didMoveToWindow() override { log->push_back(std::string("window:") + (window() ? "yes" : "no")); }
};

TEST(ViewHierarchy, MovingBetweenSuperviewsTellsTheViewOnce) {
    std::vector<std::string> log;
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
    auto first = std::make_shared<UIView>();
    first->setTag(1);
    auto second = std::make_shared<UIView>();
    second->setTag(2);
    window->addSubview(second);
    auto view = std::make_shared<RecordingView>();
    view->log = &log;

    first->addSubview(view);
    second->addSubview(view);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(view->superview(), second);
    EXPECT_EQ(view->window(), window);
    view->removeFromSuperview();
    EXPECT_EQ(view->window(), nullptr);

    const std::vector<std::string> expected = {"willMove:1", "didMove:1",    "willMove:2",  "didMove:2",
                                               "window:yes", "willMove:nil", "didMove:nil", "window:no"};
    EXPECT_EQ(log, expected);
}

TEST(ViewHierarchy, SuperviewOwnsSubviewsAndLinkBackIsWeak) {
    auto parent = std::make_shared<UIView>();
    std::weak_ptr<UIView> child;
    {
        auto view = std::make_shared<UIView>();
        parent->addSubview(view);
        child = view;
    }
    ASSERT_FALSE(child.expired());
    std::weak_ptr<UIView> weakParent = parent;
    auto keep = child.lock();
    parent.reset();
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(keep->superview(), nullptr);
}

TEST(ViewHierarchy, AddingAnAncestorAsSubviewStopsTheProgram) {
    auto parent = std::make_shared<UIView>();
    auto child = std::make_shared<UIView>();
    parent->addSubview(child);
    EXPECT_DEATH(child->addSubview(parent), "subview of itself");
}

TEST(ViewHierarchy, ViewWithTagSearchesDepthFirstFromTheViewItself) {
    auto root = std::make_shared<UIView>();
    auto a = std::make_shared<UIView>();
    auto a1 = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);
    a->setTag(1);
    a1->setTag(5);
    b->setTag(5);
    EXPECT_EQ(root->viewWithTag(5), a1);
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(b->viewWithTag(5), b);
    EXPECT_EQ(a->viewWithTag(7), nullptr);
}

TEST(ViewHierarchy, DescriptionNamesClassFrameAndTag) {
    auto view = std::make_shared<UIWindow>(CGRectMake(1, 2, 30, 40.5));
    view->setTag(350);
    view->setHidden(true);
    const std::string text = view->description();
    EXPECT_EQ(text.rfind("<UIWindow: 0x", 0), 0u) << text;
    EXPECT_NE(text.find("frame = (1 2; 30 40.5)"), std::string::npos) << text;
    EXPECT_NE(text.find("hidden = YES"), std::string::npos) << text;
    EXPECT_NE(text.find("tag = 350"), std::string::npos) << text;
}

}  // namespace
