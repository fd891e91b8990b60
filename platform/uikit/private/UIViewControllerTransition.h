#pragma once

#include <functional>

// How long an animated push, pop, presentation or dismissal takes, in seconds.
inline constexpr double UIViewControllerTransitionDuration = 0.35;

// Every screen transition goes through here. The changes (new views in place, old ones on their
// way out) are made at once, so reads see the final state straight away; when animated, the
// screen shows them moving as a block animation and finished runs on the main run loop once the
// animation is over, otherwise finished runs before this returns.
void UIViewControllerRunTransition(bool animated, const std::function<void()>& changes,
                                   std::function<void()> finished);
