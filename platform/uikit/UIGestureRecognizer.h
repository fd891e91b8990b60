#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UITargetAction.h"

class UIEvent;
class UIGestureArena;
class UIGestureRecognizerDelegate;
class UITouch;
class UIView;

enum UIGestureRecognizerState {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

// Turns the touches of a view (and of its subviews) into a gesture, following the platform's state
// machine: possible, then began/changed/ended for continuous gestures or recognised at once for
// discrete ones, or cancelled or failed.
//
// Subclasses watch the touches through the four touch methods and call setState. Whether a
// requested transition out of "possible" happens is decided with the other recognisers that see
// the same touches: the delegate may veto it, a failure requirement holds it back until the other
// recogniser fails, and by default one recogniser recognising makes the others fail unless the
// delegates allow them to recognise together.
//
// Recognisers live in std::shared_ptr; the view they are added to owns them and they know the view
// weakly. Targets are weak.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    UIGestureRecognizer() = default;
    virtual ~UIGestureRecognizer();
    UIGestureRecognizer(const UIGestureRecognizer&) = delete;
    UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;

    // Each action receives the recogniser, as the type its member function takes.
    template <class Target, class Argument>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(const std::shared_ptr<Argument>&)) {
        addTargetAction(UIMakeTargetAction<UIGestureRecognizer>(target, action));
    }
    void addTargetAction(UITargetAction<UIGestureRecognizer> entry);
    // A null target removes every target; no action removes all the target's actions.
    template <class Target, class Argument>
    void removeTarget(const std::shared_ptr<Target>& target, void (Target::*action)(const std::shared_ptr<Argument>&)) {
        removeTargetAction(target.get(), UIActionKeyForMemberFunction(action));
    }
    void removeTargetAction(const void* target, const std::string& action = {});

    UIGestureRecognizerState state() const { return state_; }
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels it (or fails it if it had not begun).
    void setEnabled(bool enabled);
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // The delegate is weak, as on the platform.
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }

    // When the recogniser recognises, the view stops receiving the touch (it gets touchesCancelled).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The view's touchesBegan is always delivered at once here (the platform default); see the
    // dispatcher for how a pending recogniser holds back touchesEnded.
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

    // This recogniser waits until `other` fails; if `other` recognises, this one fails.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    bool requiresFailureOf(const UIGestureRecognizer& other) const;

    // The centroid of the recogniser's touches; a null view stands for the window.
    virtual CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    virtual size_t numberOfTouches() const { return touches_.size(); }

    // Whether this recogniser recognising makes `other` fail, and the reverse; both default to true.
    virtual bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const;
    virtual bool canBePreventedByGestureRecognizer(const UIGestureRecognizer& other) const;

    // Touches from the dispatcher. The base keeps the recogniser's touches and calls the hooks below.
    void receiveTouchesBegan(const UITouchSet& touches, UIEvent* event);
    void receiveTouchesMoved(const UITouchSet& touches, UIEvent* event);
    void receiveTouchesEnded(const UITouchSet& touches, UIEvent* event);
    void receiveTouchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to "possible" with no touches, ready for the next gesture.
    void resetToPossible();

    // The arbiter of the recognisers that share the current touches; set by the dispatcher.
    void setArena(const std::shared_ptr<UIGestureArena>& arena) { arena_ = arena; }
    // A transition the arena has approved: sets the state and sends the actions.
    void applyState(UIGestureRecognizerState state);
    // A transition held back until required recognisers fail.
    bool hasPendingState() const { return pendingState_ != UIGestureRecognizerStatePossible; }
    UIGestureRecognizerState pendingState() const { return pendingState_; }
    void setPendingState(UIGestureRecognizerState state) { pendingState_ = state; }

protected:
    // Subclasses report what they see. Out of "possible" the transition goes through the arena.
    void setState(UIGestureRecognizerState state);
    const UITouchSet& touches() const { return touches_; }

    virtual void touchesBegan(const UITouchSet&, UIEvent*) {}
    virtual void touchesMoved(const UITouchSet&, UIEvent*) {}
    virtual void touchesEnded(const UITouchSet&, UIEvent*) {}
    virtual void touchesCancelled(const UITouchSet&, UIEvent*) {}
    // Clears the subclass's own record of the gesture.
    virtual void reset() {}

private:
    friend class UIView;
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }
    void sendActions();

    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    std::weak_ptr<UIGestureArena> arena_;
    std::vector<UITargetAction<UIGestureRecognizer>> targets_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
    UITouchSet touches_;
    UIGestureRecognizerState state_ = UIGestureRecognizerStatePossible;
    UIGestureRecognizerState pendingState_ = UIGestureRecognizerStatePossible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesEnded_ = true;
};
