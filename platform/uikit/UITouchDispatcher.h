#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIEvent.h"

class UIGestureArena;
class UIGestureRecognizer;
class UIPinchGestureRecognizer;
class UITouch;
class UIView;
class UIWindow;

// Turns a host's pointer input into touches for one window, as the platform delivers them.
//
// The host reports one finger in window coordinates; times come from Clock. At touch-down the
// window is hit-tested once, and the touch stays with the view it found until it lifts, wherever
// the finger goes. Each event goes first to the gesture recognisers of that view and of its
// ancestors (the view's own first, each view's in the order they were added), then to the view's
// touch methods, which pass what they do not handle up the responder chain. Once a recogniser that
// cancels touches in its view recognises, the view gets touchesCancelled and nothing more of that
// touch. While a recogniser that delays touchesEnded is still deciding when the finger lifts (a
// double tap between its taps), the view's touchesEnded waits for the decision: it is delivered when
// the recognisers have failed, or replaced by touchesCancelled when one recognises.
//
// A touch-down soon after and close to the previous lift-off counts one more tap (tapCount).
class UITouchDispatcher : public std::enable_shared_from_this<UITouchDispatcher> {
public:
    static constexpr double multipleTapInterval = 0.35;
    static constexpr CGFloat multipleTapDistance = 45;

    static std::shared_ptr<UITouchDispatcher> create(const std::shared_ptr<UIWindow>& window);
    UITouchDispatcher(const UITouchDispatcher&) = delete;
    UITouchDispatcher& operator=(const UITouchDispatcher&) = delete;

    void touchDown(CGPoint point);
    void touchMove(CGPoint point);
    void touchUp(CGPoint point);
    void touchCancel();
    bool isTouchDown() const { return touch_ != nullptr; }

    // A two-finger pinch about a centre in window coordinates, for the pinch recognisers of the
    // views under that centre; scale is the total since beginPinch.
    void beginPinch(CGPoint center);
    void changePinch(CGFloat scale);
    void endPinch();

private:
    explicit UITouchDispatcher(const std::shared_ptr<UIWindow>& window);

    enum class Phase { began, moved, ended, cancelled };
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizersFor(const std::shared_ptr<UIView>& view,
                                                                     UITouch& touch);
    void deliverToRecognizers(Phase phase);
    void deliverToView(Phase phase);
    void cancelTouchesInView(UIGestureRecognizer& recognizer);
    void deliverHeldEndIfDecided();
    bool endIsHeldBack() const;
    int tapCountAt(CGPoint point, double now) const;

    std::weak_ptr<UIWindow> window_;
    std::shared_ptr<UIGestureArena> arena_;
    UIEvent event_;
    std::shared_ptr<UITouch> touch_;
    // The touch whose view still expects touchesEnded or touchesCancelled.
    std::shared_ptr<UITouch> viewTouch_;
    bool viewCancelled_ = false;
    bool endHeld_ = false;
    double lastUpTime_ = -1;
    CGPoint lastUpLocation_{};
    int lastTapCount_ = 0;
    std::vector<std::shared_ptr<UIPinchGestureRecognizer>> pinches_;
};
