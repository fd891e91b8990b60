#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host/private/AutomationScript.h"

class UIView;
class UIWindow;

// Where a target lands on screen: the point to touch, in screen points, and the view found there.
struct ResolvedAutomationTarget {
    CGPoint point{};
    std::shared_ptr<UIView> view;
};

// Finds a target in the window's tree. A point must lie on the screen. A named target takes the
// front-most view that matches, is visible (neither it nor an ancestor hidden or transparent, and
// on the screen) and is not covered by another screen: a touch at its centre must reach the view
// itself, a view inside it, or a view that contains it. Nothing, with a readable reason in `error`,
// when no view qualifies.
std::optional<ResolvedAutomationTarget> resolveAutomationTarget(const std::shared_ptr<UIWindow>& window,
                                                                const AutomationTarget& target, std::string* error);
