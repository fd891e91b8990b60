#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIGestureRecognizer.h"

// Decides, for the recognisers that share a touch sequence, which of them may leave the "possible"
// state, following the platform's rules:
//   - the delegate's gestureRecognizerShouldBegin may turn a transition into a failure;
//   - a recogniser that must wait for others to fail (requireGestureRecognizerToFail, or either
//     delegate's failure question) keeps its transition pending while they are possible; it is
//     applied when they have all failed, and turned into a failure if one of them recognises;
//   - when a recogniser recognises, every other possible one that it can prevent fails, unless
//     either delegate lets the two recognise simultaneously; one that is already under way
//     likewise keeps another from beginning.
// Members that have finished are reset once no finger is down any more; a member still possible
// then (a double tap between its taps) stays until it recognises or fails.
class UIGestureArena : public std::enable_shared_from_this<UIGestureArena> {
public:
    using Recognizers = std::vector<std::shared_ptr<UIGestureRecognizer>>;

    // Called when a recogniser that cancels touches in its view recognises.
    std::function<void(UIGestureRecognizer&)> onCancelTouchesInView;
    // Called whenever the members' states have settled after a change.
    std::function<void()> onSettled;

    const Recognizers& members() const { return members_; }
    bool contains(const UIGestureRecognizer& recognizer) const;
    void add(const std::shared_ptr<UIGestureRecognizer>& recognizer);

    // While a finger is down, finished members keep their state and receive no more touches.
    void setTouchesActive(bool active);
    bool touchesActive() const { return touchesActive_; }

    // A member that still takes touches: possible with nothing pending, or under way.
    static bool takesTouches(const UIGestureRecognizer& recognizer);

    void requestState(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    // Fails every member that is still possible (a new touch elsewhere ends their gestures).
    void failPossibleMembersExcept(const Recognizers& keep);

private:
    void begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
    void settle();
    bool resolvePending();
    void resetFinished();
    bool mayRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b) const;
    bool prevents(UIGestureRecognizer& winner, UIGestureRecognizer& other) const;
    bool mustWaitFor(UIGestureRecognizer& waiting, UIGestureRecognizer& other) const;

    Recognizers members_;
    bool touchesActive_ = false;
    bool settling_ = false;
    bool settleAgain_ = false;
};
