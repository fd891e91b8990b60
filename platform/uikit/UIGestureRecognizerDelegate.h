#pragma once

class UIGestureRecognizer;
class UITouch;

// The questions a recogniser asks its delegate. Every method is optional: the defaults are the
// platform's answers when the delegate does not implement it.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;

    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                                    UIGestureRecognizer&) {
        return false;
    }
    virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) {
        return false;
    }
    virtual bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer&,
                                                                          UIGestureRecognizer&) {
        return false;
    }
};
