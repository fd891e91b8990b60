#include "platform/host/private/AutomationTargetResolver.h"

#include <algorithm>
#include <vector>

#include "platform/host/private/ViewInspector.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

namespace {

bool isMatch(const ViewFacts& facts, const AutomationTarget& target) {
    switch (target.kind) {
    case AutomationTarget::Kind::tag:
        return facts.tag == target.tag;
    case AutomationTarget::Kind::outlet:
        return facts.outlet == target.name;
    case AutomationTarget::Kind::action:
        return std::find(facts.actions.begin(), facts.actions.end(), target.name) != facts.actions.end();
    case AutomationTarget::Kind::title:
        return std::find(facts.titles.begin(), facts.titles.end(), target.name) != facts.titles.end();
    case AutomationTarget::Kind::point:
        return false;
    }
    return false;
}

// The visible matches in drawing order, so the front-most comes last.
void collectMatches(const std::shared_ptr<UIView>& view, const AutomationTarget& target, CGRect screen,
                    std::vector<std::pair<std::shared_ptr<UIView>, CGRect>>& matches) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    const ViewFacts facts = inspectView(*view);
    const CGRect onScreen = CGRectIntersection(facts.frameOnScreen, screen);
    if (!CGRectIsEmpty(onScreen) && isMatch(facts, target)) matches.emplace_back(view, onScreen);
    for (const auto& subview : view->subviews()) collectMatches(subview, target, screen, matches);
}

bool related(const std::shared_ptr<UIView>& hit, const std::shared_ptr<UIView>& view) {
    return hit && (hit->isDescendantOfView(view.get()) || view->isDescendantOfView(hit.get()));
}

}  // namespace

std::optional<ResolvedAutomationTarget> resolveAutomationTarget(const std::shared_ptr<UIWindow>& window,
                                                                const AutomationTarget& target, std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<ResolvedAutomationTarget> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (!window) return fail("there is no window");
    const CGRect screen = UIScreen::mainScreen()->bounds();
    if (target.kind == AutomationTarget::Kind::point) {
        if (!CGRectContainsPoint(screen, target.point)) return fail(target.source + " is off the screen");
        return ResolvedAutomationTarget{target.point, window->hitTest(target.point, nullptr)};
    }
    std::vector<std::pair<std::shared_ptr<UIView>, CGRect>> matches;
    collectMatches(window, target, screen, matches);
    if (matches.empty()) return fail("no visible view matches " + target.source);
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        const CGPoint center = CGPointMake(CGRectGetMidX(match->second), CGRectGetMidY(match->second));
        if (related(window->hitTest(center, nullptr), match->first))
            return ResolvedAutomationTarget{center, match->first};
    }
    return fail("every view that matches " + target.source + " is covered by another screen");
}
