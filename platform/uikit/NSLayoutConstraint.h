#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"

class UIView;

enum NSLayoutAttribute {
    NSLayoutAttributeNotAnAttribute = 0,
    NSLayoutAttributeLeft = 1,
    NSLayoutAttributeRight = 2,
    NSLayoutAttributeTop = 3,
    NSLayoutAttributeBottom = 4,
    NSLayoutAttributeLeading = 5,
    NSLayoutAttributeTrailing = 6,
    NSLayoutAttributeWidth = 7,
    NSLayoutAttributeHeight = 8,
    NSLayoutAttributeCenterX = 9,
    NSLayoutAttributeCenterY = 10,
};

enum NSLayoutRelation {
    NSLayoutRelationLessThanOrEqual = -1,
    NSLayoutRelationEqual = 0,
    NSLayoutRelationGreaterThanOrEqual = 1,
};

using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;

// One relation "firstItem.firstAttribute = secondItem.secondAttribute x multiplier + constant"
// (or <=, >=). An active constraint is held by the closest common ancestor of its items; the
// items themselves are held weakly. The views that take their frame from constraints are those
// with translatesAutoresizingMaskIntoConstraints off; each layout pass of their superview
// places them (see UIViewConstraintLayout).
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(
        const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1, NSLayoutRelation relation,
        const std::shared_ptr<UIView>& view2, NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant);
    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    NSLayoutConstraint(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1, NSLayoutRelation relation,
                       const std::shared_ptr<UIView>& view2, NSLayoutAttribute attribute2, CGFloat multiplier,
                       CGFloat constant);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    // Moves the constrained views at the next layout pass.
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return priority_; }
    void setPriority(UILayoutPriority priority);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Activating installs the constraint on the closest common ancestor of its items (the first
    // item alone when there is no second); items without a common ancestor are a programming
    // error and stop the program. Deactivating removes it from the view that holds it.
    bool isActive() const { return !container_.expired(); }
    void setActive(bool active);

    std::string description() const;

private:
    friend class UIView;

    void installOn(UIView& container);
    void forgetContainer() { container_.reset(); }
    // Marks the superviews of both items for layout, since they place the items.
    void requestLayout() const;

    std::weak_ptr<UIView> firstItem_;
    std::weak_ptr<UIView> secondItem_;
    std::weak_ptr<UIView> container_;
    NSLayoutAttribute firstAttribute_;
    NSLayoutAttribute secondAttribute_;
    NSLayoutRelation relation_;
    CGFloat multiplier_;
    CGFloat constant_;
    UILayoutPriority priority_ = UILayoutPriorityRequired;
    std::string identifier_;
};

using NSLayoutConstraintPtr = std::shared_ptr<NSLayoutConstraint>;
