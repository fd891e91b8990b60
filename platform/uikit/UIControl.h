#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UITargetAction.h"
#include "platform/uikit/UIView.h"

class UITouch;

using UIControlEvents = unsigned long;
enum : UIControlEvents {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventAllTouchEvents = 0x0FFF,
    UIControlEventAllEditingEvents = 0xF0000,
    UIControlEventApplicationReserved = 0x0F000000,
    UIControlEventSystemReserved = 0xF0000000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

using UIControlState = unsigned long;
enum : UIControlState {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

// A view that turns touches into actions sent to targets, as the platform's controls do.
//
// A touch on the control is tracked from touch-down to lift-off: touch down (and touch down
// repeat for a second tap) is sent, then beginTrackingWithTouch is asked whether to keep tracking;
// each move updates isTouchInside, calls continueTrackingWithTouch while tracking and sends the
// drag events; at the end endTrackingWithTouch is called, then touch up inside or outside is sent;
// a cancelled touch calls cancelTrackingWithEvent and sends touch cancel alone. While tracking, a
// touch counts as inside within `trackingSlop` points around the bounds, as on the platform, so a
// finger that strays a little past the edge still releases inside.
//
// A disabled control takes no touches: hit testing passes it by, so touches reach what lies
// behind it. Targets are weak; an action whose target has gone is skipped.
class UIControl : public UIView {
public:
    using Action = UITargetAction<UIControl>;
    static constexpr CGFloat trackingSlop = 70;

    UIControl();
    explicit UIControl(CGRect frame);

    std::shared_ptr<UIControl> shared_from_this() {
        return std::static_pointer_cast<UIControl>(UIView::shared_from_this());
    }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // The action receives the sender as the type its member function takes (UIControl, UIButton,
    // UISlider, ...); a sender of another type does not call it.
    template <class Target, class Argument>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(const std::shared_ptr<Argument>&),
                   UIControlEvents events) {
        addTargetAction(UIMakeTargetAction<UIControl>(target, action), events);
    }
    // The form the storyboard uses: an action found by name.
    void addTargetAction(Action action, UIControlEvents events);
    template <class Target, class Argument>
    void removeTarget(const std::shared_ptr<Target>& target, void (Target::*action)(const std::shared_ptr<Argument>&),
                      UIControlEvents events) {
        removeTargetAction(target.get(), UIActionKeyForMemberFunction(action), events);
    }
    // A null target stands for every target and an empty action for every action of the target.
    void removeTargetAction(const void* target, const std::string& action, UIControlEvents events);

    // Sends the actions registered for any of the events, in the order they were added.
    virtual void sendActionsForControlEvents(UIControlEvents events);
    // The live targets, each once.
    std::vector<std::shared_ptr<void>> allTargets() const;
    UIControlEvents allControlEvents() const;
    // The names of the target's actions for the event.
    std::vector<std::string> actionsForTarget(const void* target, UIControlEvents event) const;

    virtual bool beginTrackingWithTouch(UITouch& touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch& touch, UIEvent* event);
    // The touch is null when tracking ends without one.
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    struct Registration {
        Action action;
        UIControlEvents events;
    };
    bool isInsideTrackingArea(const UITouch& touch) const;

    std::vector<Registration> registrations_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};
