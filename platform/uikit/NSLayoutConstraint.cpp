#include "platform/uikit/NSLayoutConstraint.h"


#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/UIView.h"

namespace {

std::shared_ptr<UIView> closestCommonAncestor(const std::shared_ptr<UIView>& first,
                                              const std::shared_ptr<UIView>& second) {
    if (!second) return first;
    for (auto candidate = first; candidate; candidate = candidate->superview()) {
        if (second->isDescendantOfView(candidate.get())) return candidate;
    }
    return nullptr;
}

const char* attributeName(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttributeNotAnAttribute: return "notAnAttribute";
        case NSLayoutAttributeLeft: return "left";
        case NSLayoutAttributeRight: return "right";
        case NSLayoutAttributeTop: return "top";
        case NSLayoutAttributeBottom: return "bottom";
        case NSLayoutAttributeLeading: return "leading";
        case NSLayoutAttributeTrailing: return "trailing";
        case NSLayoutAttributeWidth: return "width";
        case NSLayoutAttributeHeight: return "height";
        case NSLayoutAttributeCenterX: return "centerX";
        case NSLayoutAttributeCenterY: return "centerY";
    }
    return "?";
}

}  // namespace

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1, NSLayoutRelation relation,
    const std::shared_ptr<UIView>& view2, NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant) {
    return std::make_shared<NSLayoutConstraint>(view1, attribute1, relation, view2, attribute2, multiplier, constant);
}

void NSLayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) constraint->setActive(true);
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) constraint->setActive(false);
}

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1,
                                       NSLayoutRelation relation, const std::shared_ptr<UIView>& view2,
                                       NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant)
    : firstItem_(view1),
      secondItem_(view2),
      firstAttribute_(attribute1),
      secondAttribute_(view2 ? attribute2 : NSLayoutAttributeNotAnAttribute),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant) {}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    constant_ = constant;
    requestLayout();
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
    priority_ = priority;
    requestLayout();
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == isActive()) return;
    if (!active) {
        container_.lock()->removeConstraint(shared_from_this());
        return;
    }
    auto first = firstItem();
    auto container = first ? closestCommonAncestor(first, secondItem()) : nullptr;
    if (!container) {
        fatalError(NSStringWithFormat("Unable to activate constraint %@: its items have no common ancestor", *this));
    }
    container->addConstraint(shared_from_this());
}

void NSLayoutConstraint::installOn(UIView& container) {
    container_ = container.shared_from_this();
    requestLayout();
}

void NSLayoutConstraint::requestLayout() const {
    for (const auto& item : {firstItem(), secondItem()}) {
        if (!item) continue;
        item->setNeedsLayout();
        if (auto parent = item->superview()) parent->setNeedsLayout();
    }
}

std::string NSLayoutConstraint::description() const {
    const char* relationText = relation_ == NSLayoutRelationEqual ? "==" : relation_ < 0 ? "<=" : ">=";
    std::string text = "<NSLayoutConstraint";
    if (!identifier_.empty()) text += " '" + identifier_ + "'";
    text += NSStringWithFormat(" item1.%s %s", attributeName(firstAttribute_), relationText);
    if (secondItem()) text += NSStringWithFormat(" item2.%s x %g +", attributeName(secondAttribute_), multiplier_);
    return text + NSStringWithFormat(" %g>", constant_);
}
