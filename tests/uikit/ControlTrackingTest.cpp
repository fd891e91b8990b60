#include <gtest/gtest.h>

#include "platform/uikit/UIControl.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

// Logs its tracking calls and, like the colour slider, may send events of its own from them.
class TrackingControl : public UIControl {
public:
    TrackingControl(EventLog& log, bool sendsOwnEvents)
        : UIControl(CGRectMake(100, 100, 100, 40)), log_(log), own_(sendsOwnEvents) {}

    bool beginTrackingWithTouch(UITouch& touch, UIEvent* event) override {
        UIControl::beginTrackingWithTouch(touch, event);
        log_.push_back(std::string("beginTracking") + (isHighlighted() ? " highlighted" : ""));
        if (own_) sendActionsForControlEvents(UIControlEventTouchDown);
        if (own_) sendActionsForControlEvents(UIControlEventValueChanged);
        return true;
    }
    bool continueTrackingWithTouch(UITouch&, UIEvent*) override {
        log_.push_back(isTouchInside() ? "continueTracking inside" : "continueTracking outside");
        if (own_) sendActionsForControlEvents(UIControlEventValueChanged);
        return true;
    }
    void endTrackingWithTouch(UITouch*, UIEvent*) override {
        log_.push_back("endTracking");
        if (own_)
            sendActionsForControlEvents(isTouchInside() ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
    }
    void cancelTrackingWithEvent(UIEvent*) override {
        log_.push_back("cancelTracking");
        if (own_) sendActionsForControlEvents(UIControlEventTouchCancel);
    }

private:
    EventLog& log_;
    bool own_;
};

struct Listener {};

// Registers one action per event through the by-name form the storyboard uses.
void listen(UIControl& control, const std::shared_ptr<Listener>& listener, EventLog& log) {
    const std::pair<UIControlEvents, const char*> events[] = {
        {UIControlEventTouchDown, "touchDown"},           {UIControlEventTouchDownRepeat, "touchDownRepeat"},
        {UIControlEventTouchDragInside, "dragInside"},    {UIControlEventTouchDragOutside, "dragOutside"},
        {UIControlEventTouchDragEnter, "dragEnter"},      {UIControlEventTouchDragExit, "dragExit"},
        {UIControlEventTouchUpInside, "touchUpInside"},   {UIControlEventTouchUpOutside, "touchUpOutside"},
        {UIControlEventTouchCancel, "touchCancel"},       {UIControlEventValueChanged, "valueChanged"},
    };
    for (const auto& [event, name] : events) {
        UIControl::Action action;
        action.target = listener;
        action.targetAddress = listener.get();
        action.action = std::string(name) + ":";
        action.perform = [&log, name = std::string(name)](const std::shared_ptr<void>&,
                                                          const std::shared_ptr<UIControl>&) { log.push_back(name); };
        control.addTargetAction(action, event);
    }
}

class ControlTracking : public TouchFixture, public ::testing::Test {
protected:
    std::shared_ptr<TrackingControl> makeControl(bool sendsOwnEvents) {
        auto control = std::make_shared<TrackingControl>(log, sendsOwnEvents);
        window->addSubview(control);
        listen(*control, listener, log);
        return control;
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ControlTracking, EventsAndTrackingCallsComeInThePlatformsOrder) {
    struct Case {
        const char* name;
        std::vector<CGPoint> moves;
        bool cancel;
        EventLog expected;
    };
    const Case cases[] = {
        {"tap", {}, false, {"touchDown", "beginTracking highlighted", "endTracking", "touchUpInside"}},
        // 60 points past the right edge is still inside; 100 points past it is not.
        {"drag out and release outside",
         {{260, 120}, {300, 120}},
         false,
         {"touchDown", "beginTracking highlighted", "continueTracking inside", "dragInside",
          "continueTracking outside", "dragExit", "dragOutside", "endTracking", "touchUpOutside"}},
        {"drag out and back",
         {{300, 120}, {150, 120}},
         false,
         {"touchDown", "beginTracking highlighted", "continueTracking outside", "dragExit", "dragOutside",
          "continueTracking inside", "dragEnter", "dragInside", "endTracking", "touchUpInside"}},
        {"cancel", {}, true, {"touchDown", "beginTracking highlighted", "cancelTracking", "touchCancel"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto control = makeControl(false);
        log.clear();
        touches->touchDown(CGPointMake(150, 120));
        EXPECT_TRUE(control->isTracking());
        for (const CGPoint point : each.moves) touches->touchMove(point);
        if (each.cancel)
            touches->touchCancel();
        else
            touches->touchUp(each.moves.empty() ? CGPointMake(150, 120) : each.moves.back());
        EXPECT_EQ(log, each.expected);
        EXPECT_FALSE(control->isTracking());
        EXPECT_FALSE(control->isHighlighted());
        control->removeFromSuperview();
        Clock::advance(1);
    }
}

TEST_F(ControlTracking, ASubclassSendingFromItsTrackingCallsIsHeardAfterTouchDown) {
    makeControl(true);
    touches->touchDown(CGPointMake(150, 120));
    touches->touchMove(CGPointMake(160, 120));
    touches->touchUp(CGPointMake(160, 120));
    EXPECT_EQ(log, (EventLog{"touchDown", "beginTracking highlighted", "touchDown", "valueChanged",
                             "continueTracking inside", "valueChanged", "dragInside", "endTracking", "touchUpInside",
                             "touchUpInside"}));

    log.clear();
    Clock::advance(1);
    touches->touchDown(CGPointMake(150, 120));
    touches->touchCancel();
    EXPECT_EQ(log, (EventLog{"touchDown", "beginTracking highlighted", "touchDown", "valueChanged",
                             "cancelTracking", "touchCancel", "touchCancel"}));
}

TEST_F(ControlTracking, ASecondQuickTouchAlsoSendsTouchDownRepeat) {
    makeControl(false);
    tap(CGPointMake(150, 120));
    log.clear();
    touches->touchDown(CGPointMake(150, 120));
    EXPECT_EQ(log, (EventLog{"touchDown", "touchDownRepeat", "beginTracking highlighted"}));
    touches->touchCancel();
}

TEST_F(ControlTracking, ADisabledControlGetsNoTouchesAndSendsNothing) {
    auto behind = std::make_shared<RecordingView>("behind", log, CGRectMake(0, 0, 400, 400));
    window->addSubview(behind);
    auto control = makeControl(false);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), UIControlStateDisabled);
    tap(CGPointMake(150, 120));
    EXPECT_EQ(log, (EventLog{"behind began", "behind ended"}));
}

TEST_F(ControlTracking, ActionsOfDeadTargetsAreSkippedAndTargetsCanBeRemoved) {
    auto control = makeControl(false);
    listener.reset();
    tap(CGPointMake(150, 120));
    EXPECT_EQ(log, (EventLog{"beginTracking highlighted", "endTracking"}));
    EXPECT_TRUE(control->allTargets().empty());

    struct Screen {
        void pressed(const std::shared_ptr<UIControl>&) { ++presses; }
        int presses = 0;
    };
    auto screen = std::make_shared<Screen>();
    control->addTarget(screen, &Screen::pressed, UIControlEventTouchUpInside);
    control->addTarget(screen, &Screen::pressed, UIControlEventTouchUpInside);
    control->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown);
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(control->actionsForTarget(screen.get(), UIControlEventTouchUpInside).size(), 1u);
    control->removeTarget(screen, &Screen::pressed, UIControlEventTouchUpInside);
    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(screen->presses, 1);
    EXPECT_TRUE(control->actionsForTarget(screen.get(), UIControlEventAllEvents).empty());
}

TEST(ControlState, CombinesItsFlags) {
    auto control = std::make_shared<UIControl>();
    control->setSelected(true);
    control->setHighlighted(true);
    EXPECT_EQ(control->state(), UIControlStateSelected | UIControlStateHighlighted);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), UIControlStateSelected | UIControlStateHighlighted | UIControlStateDisabled);
}

}  // namespace
