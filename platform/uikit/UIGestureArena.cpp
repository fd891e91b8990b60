#include "platform/uikit/private/UIGestureArena.h"

#include <algorithm>

#include "platform/uikit/UIGestureRecognizerDelegate.h"

namespace {

bool isUnderWayOrRecognized(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged ||
           state == UIGestureRecognizerStateEnded;
}

bool isFinished(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerStateEnded || state == UIGestureRecognizerStateCancelled ||
           state == UIGestureRecognizerStateFailed;
}

}  // namespace

bool UIGestureArena::contains(const UIGestureRecognizer& recognizer) const {
    return std::any_of(members_.begin(), members_.end(), [&](const auto& each) { return each.get() == &recognizer; });
}

void UIGestureArena::add(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (contains(*recognizer)) return;
    members_.push_back(recognizer);
    recognizer->setArena(shared_from_this());
}

void UIGestureArena::setTouchesActive(bool active) {
    touchesActive_ = active;
    if (!active) settle();
}

bool UIGestureArena::takesTouches(const UIGestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    if (state == UIGestureRecognizerStatePossible) return !recognizer.hasPendingState() && recognizer.isEnabled();
    return state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged;
}

void UIGestureArena::requestState(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
    const auto keepAlive = recognizer.shared_from_this();
    const bool leavingPossible = recognizer.state() == UIGestureRecognizerStatePossible;
    if (leavingPossible && (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded)) {
        begin(recognizer, state);
    } else {
        recognizer.applyState(state);
    }
    settle();
}

void UIGestureArena::failPossibleMembersExcept(const Recognizers& keep) {
    const auto members = members_;
    for (const auto& member : members) {
        if (member->state() != UIGestureRecognizerStatePossible) continue;
        if (std::find(keep.begin(), keep.end(), member) != keep.end()) continue;
        member->applyState(UIGestureRecognizerStateFailed);
    }
    settle();
}

void UIGestureArena::begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
    const auto delegate = recognizer.delegate();
    if (!recognizer.isEnabled() || (delegate && !delegate->gestureRecognizerShouldBegin(recognizer))) {
        recognizer.applyState(UIGestureRecognizerStateFailed);
        return;
    }
    const auto members = members_;
    for (const auto& other : members) {
        if (other.get() == &recognizer || !other->view()) continue;
        if (isUnderWayOrRecognized(other->state()) && prevents(*other, recognizer)) {
            recognizer.applyState(UIGestureRecognizerStateFailed);
            return;
        }
    }
    for (const auto& other : members) {
        if (other.get() == &recognizer || other->state() != UIGestureRecognizerStatePossible || !other->view())
            continue;
        if (mustWaitFor(recognizer, *other)) {
            recognizer.setPendingState(state);
            return;
        }
    }
    recognizer.applyState(state);
    for (const auto& other : members) {
        if (other.get() == &recognizer || other->state() != UIGestureRecognizerStatePossible) continue;
        if (prevents(recognizer, *other) || mustWaitFor(*other, recognizer))
            other->applyState(UIGestureRecognizerStateFailed);
    }
    if (recognizer.cancelsTouchesInView() && onCancelTouchesInView) onCancelTouchesInView(recognizer);
}

void UIGestureArena::settle() {
    if (settling_) {
        settleAgain_ = true;
        return;
    }
    settling_ = true;
    do {
        settleAgain_ = false;
        while (resolvePending()) {
        }
        if (!touchesActive_) resetFinished();
    } while (settleAgain_);
    settling_ = false;
    if (onSettled) onSettled();
}

// Applies or fails one pending transition whose required recognisers have decided; answers whether
// it changed anything, so the caller repeats until nothing is left to decide.
bool UIGestureArena::resolvePending() {
    const auto members = members_;
    for (const auto& waiting : members) {
        if (!waiting->hasPendingState()) continue;
        bool stillWaiting = false;
        bool lost = false;
        for (const auto& other : members) {
            if (other == waiting || !other->view() || !mustWaitFor(*waiting, *other)) continue;
            if (other->state() == UIGestureRecognizerStatePossible) stillWaiting = true;
            if (isUnderWayOrRecognized(other->state())) lost = true;
        }
        if (lost) {
            waiting->applyState(UIGestureRecognizerStateFailed);
            return true;
        }
        if (stillWaiting) continue;
        const auto state = waiting->pendingState();
        waiting->setPendingState(UIGestureRecognizerStatePossible);
        begin(*waiting, state);
        return true;
    }
    return false;
}

void UIGestureArena::resetFinished() {
    const auto members = members_;
    for (const auto& member : members) {
        // A recogniser taken off its view mid-gesture leaves with the others that have finished.
        if (!isFinished(member->state()) && member->view()) continue;
        member->resetToPossible();
        member->setArena(nullptr);
        std::erase(members_, member);
    }
}

bool UIGestureArena::mayRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b) const {
    if (const auto delegate = a.delegate();
        delegate && delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
        return true;
    const auto delegate = b.delegate();
    return delegate && delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a);
}

bool UIGestureArena::prevents(UIGestureRecognizer& winner, UIGestureRecognizer& other) const {
    return winner.canPreventGestureRecognizer(other) && other.canBePreventedByGestureRecognizer(winner) &&
           !mayRecognizeTogether(winner, other);
}

bool UIGestureArena::mustWaitFor(UIGestureRecognizer& waiting, UIGestureRecognizer& other) const {
    if (waiting.requiresFailureOf(other)) return true;
    if (const auto delegate = waiting.delegate();
        delegate && delegate->gestureRecognizerShouldRequireFailureOfGestureRecognizer(waiting, other))
        return true;
    const auto delegate = other.delegate();
    return delegate && delegate->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(other, waiting);
}
