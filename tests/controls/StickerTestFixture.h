#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "controls/TamblorStickerView.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"
#include "tests/controls/VirtualClockTest.h"

// Writes the name of every notification a sticker sends, in order.
class StickerRecorder : public TamblorStickerViewDelegate {
public:
    void stickerViewDidBeginMoving(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("beginMove"); }
    void stickerViewDidChangeMoving(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("move"); }
    void stickerViewDidEndMoving(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("endMove"); }
    void stickerViewDidBeginRotating(const std::shared_ptr<TamblorStickerView>&) override {
        log.push_back("beginTurn");
    }
    void stickerViewDidChangeRotating(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("turn"); }
    void stickerViewDidEndRotating(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("endTurn"); }
    void stickerViewDidClose(const std::shared_ptr<TamblorStickerView>& sticker) override {
        log.push_back(sticker->superview() ? "close" : "close after removal");
    }
    void stickerViewDidTap(const std::shared_ptr<TamblorStickerView>&) override { log.push_back("tap"); }

    std::vector<std::string> log;
};

// A sticker around a label, placed in a container that sits away from the window's origin (so that
// the superview's coordinates and the window's differ), driven by synthetic touches.
class StickerTest : public VirtualClockTest {
protected:
    void SetUp() override {
        VirtualClockTest::SetUp();
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 800, 800));
        container = std::make_shared<UIView>(CGRectMake(40, 60, 700, 700));
        window->addSubview(container);
        touches = window->touchDispatcher();
    }
    // A tap recogniser waits a little for a further tap; that wait runs out before the next test.
    void TearDown() override {
        NSRunLoop::main().runFor(1);
        VirtualClockTest::TearDown();
    }

    // A sticker around a label of the given size, centred at (300, 300) in the container.
    void makeSticker(CGSize contentSize) {
        label = std::make_shared<UILabel>(CGRectMake(60, 30, contentSize.width, contentSize.height));
        label->setText("Sticker");
        sticker = TamblorStickerView::initWithContentView(label);
        ASSERT_NE(sticker, nullptr);
        sticker->setDelegate(recorder);
        sticker->setCenter(CGPointMake(300, 300));
        container->addSubview(sticker);
    }

    static CGPoint middleOf(CGRect rect) { return CGPointMake(CGRectGetMidX(rect), CGRectGetMidY(rect)); }
    static CGPoint centerInWindow(const std::shared_ptr<UIView>& view) {
        return view->convertPointToView(middleOf(view->bounds()), nullptr);
    }

    // Touches down on the first point, moves through the others and lifts on the last (window points).
    void touchPath(std::initializer_list<CGPoint> points) {
        touches->touchDown(*points.begin());
        for (auto point = points.begin() + 1; point != points.end(); ++point) {
            Clock::advance(0.01);
            touches->touchMove(*point);
        }
        touches->touchUp(*(points.end() - 1));
    }
    void tap(CGPoint windowPoint) { touchPath({windowPoint}); }

    // Drags the rotate handle: down on its centre, 12 points straight away from the sticker's centre
    // (where the pan begins, so the turn starts at that angle and distance), then swung by `angle`
    // about the centre and carried to `factor` times the starting distance, half way first.
    void turn(CGFloat angle, CGFloat factor) {
        const CGPoint middle = centerInWindow(sticker);
        const CGPoint start = centerInWindow(sticker->rotateImageView());
        const CGFloat length = std::hypot(start.x - middle.x, start.y - middle.y);
        const CGPoint began =
            CGPointMake(start.x + 12 * (start.x - middle.x) / length, start.y + 12 * (start.y - middle.y) / length);
        const auto swung = [&](CGFloat by, CGFloat scale) {
            const CGFloat dx = began.x - middle.x, dy = began.y - middle.y;
            return CGPointMake(middle.x + scale * (dx * std::cos(by) - dy * std::sin(by)),
                               middle.y + scale * (dx * std::sin(by) + dy * std::cos(by)));
        };
        touchPath({start, began, swung(angle / 2, (1 + factor) / 2), swung(angle, factor)});
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> container;
    std::shared_ptr<UITouchDispatcher> touches;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<TamblorStickerView> sticker;
    std::shared_ptr<StickerRecorder> recorder = std::make_shared<StickerRecorder>();
};

inline void expectSizeNear(CGSize actual, CGSize expected, CGFloat tolerance = 1e-6) {
    EXPECT_NEAR(actual.width, expected.width, tolerance) << "width";
    EXPECT_NEAR(actual.height, expected.height, tolerance) << "height";
}

inline void expectPointNear(CGPoint actual, CGPoint expected, CGFloat tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}
