#include "platform/uikit/private/UIViewConstraintLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIView.h"

namespace {

constexpr int kMaximumRounds = 4;

struct Equation {
    NSLayoutAttribute attribute;
    NSLayoutRelation relation;
    CGFloat value;
    UILayoutPriority priority;
};

// The frame a constraint sees for a view: the untransformed frame, in the coordinates in which
// the superview places its subviews (the superview's own edges are at 0 and at its size).
CGRect layoutFrame(const std::shared_ptr<UIView>& view, UIView& superview) {
    if (view.get() == &superview) return {{}, superview.bounds().size};
    const CGSize size = view->bounds().size;
    if (view->superview().get() == &superview) {
        return CGRectMake(view->center().x - size.width / 2, view->center().y - size.height / 2, size.width,
                          size.height);
    }
    return superview.convertRectFromView(view->bounds(), view);
}

CGFloat attributeValue(CGRect frame, NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttributeLeft:
        case NSLayoutAttributeLeading: return frame.origin.x;
        case NSLayoutAttributeRight:
        case NSLayoutAttributeTrailing: return frame.origin.x + frame.size.width;
        case NSLayoutAttributeTop: return frame.origin.y;
        case NSLayoutAttributeBottom: return frame.origin.y + frame.size.height;
        case NSLayoutAttributeWidth: return frame.size.width;
        case NSLayoutAttributeHeight: return frame.size.height;
        case NSLayoutAttributeCenterX: return frame.origin.x + frame.size.width / 2;
        case NSLayoutAttributeCenterY: return frame.origin.y + frame.size.height / 2;
        case NSLayoutAttributeNotAnAttribute: return 0;
    }
    return 0;
}

NSLayoutRelation reversed(NSLayoutRelation relation) { return static_cast<NSLayoutRelation>(-relation); }

// Each constraint naming the view, turned into "view.attribute relation value".
std::vector<Equation> equationsFor(const std::shared_ptr<UIView>& view, UIView& superview) {
    std::vector<Equation> equations;
    const CGRect own = layoutFrame(view, superview);
    for (auto holder = view; holder; holder = holder->superview()) {
        for (const auto& constraint : holder->constraints()) {
            const auto first = constraint->firstItem();
            const auto second = constraint->secondItem();
            const CGFloat multiplier = constraint->multiplier();
            const CGFloat constant = constraint->constant();
            if (first == view) {
                CGFloat value = constant;
                if (second) {
                    const CGRect other = second == view ? own : layoutFrame(second, superview);
                    value += attributeValue(other, constraint->secondAttribute()) * multiplier;
                }
                equations.push_back(
                    {constraint->firstAttribute(), constraint->relation(), value, constraint->priority()});
            } else if (second == view && first && multiplier != 0) {
                const CGFloat value =
                    (attributeValue(layoutFrame(first, superview), constraint->firstAttribute()) - constant) /
                    multiplier;
                const NSLayoutRelation relation =
                    multiplier > 0 ? reversed(constraint->relation()) : constraint->relation();
                equations.push_back({constraint->secondAttribute(), relation, value, constraint->priority()});
            }
        }
    }
    std::stable_sort(equations.begin(), equations.end(),
                     [](const Equation& a, const Equation& b) { return a.priority < b.priority; });
    return equations;
}

struct Axis {
    std::optional<CGFloat> minimum, maximum, length, middle;
};

// An axis given by two of its edge, centre and length takes the length from what it has; a
// length left open keeps the intrinsic or current one. The origin follows from an edge or centre.
void resolveAxis(const Axis& axis, CGFloat intrinsic, CGFloat& origin, CGFloat& length) {
    if (axis.length) {
        length = *axis.length;
    } else if (axis.minimum && axis.maximum) {
        length = *axis.maximum - *axis.minimum;
    } else if (axis.minimum && axis.middle) {
        length = 2 * (*axis.middle - *axis.minimum);
    } else if (axis.maximum && axis.middle) {
        length = 2 * (*axis.maximum - *axis.middle);
    } else if (intrinsic >= 0) {
        length = intrinsic;
    }
    length = std::max<CGFloat>(length, 0);
    if (axis.minimum) {
        origin = *axis.minimum;
    } else if (axis.maximum) {
        origin = *axis.maximum - length;
    } else if (axis.middle) {
        origin = *axis.middle - length / 2;
    }
}

CGRect solve(const std::vector<Equation>& equations, CGRect current, CGSize intrinsic) {
    Axis horizontal, vertical;
    for (const Equation& equation : equations) {
        if (equation.relation != NSLayoutRelationEqual) continue;
        switch (equation.attribute) {
            case NSLayoutAttributeLeft:
            case NSLayoutAttributeLeading: horizontal.minimum = equation.value; break;
            case NSLayoutAttributeRight:
            case NSLayoutAttributeTrailing: horizontal.maximum = equation.value; break;
            case NSLayoutAttributeWidth: horizontal.length = equation.value; break;
            case NSLayoutAttributeCenterX: horizontal.middle = equation.value; break;
            case NSLayoutAttributeTop: vertical.minimum = equation.value; break;
            case NSLayoutAttributeBottom: vertical.maximum = equation.value; break;
            case NSLayoutAttributeHeight: vertical.length = equation.value; break;
            case NSLayoutAttributeCenterY: vertical.middle = equation.value; break;
            case NSLayoutAttributeNotAnAttribute: break;
        }
    }
    CGRect frame = current;
    resolveAxis(horizontal, intrinsic.width, frame.origin.x, frame.size.width);
    resolveAxis(vertical, intrinsic.height, frame.origin.y, frame.size.height);
    return frame;
}

bool breaks(const Equation& equation, CGRect frame) {
    const CGFloat value = attributeValue(frame, equation.attribute);
    if (equation.relation == NSLayoutRelationLessThanOrEqual) return value > equation.value;
    if (equation.relation == NSLayoutRelationGreaterThanOrEqual) return value < equation.value;
    return false;
}

CGRect frameFromConstraints(const std::shared_ptr<UIView>& view, UIView& superview) {
    std::vector<Equation> equations = equationsFor(view, superview);
    const CGRect current = layoutFrame(view, superview);
    const CGSize intrinsic = view->intrinsicContentSize();
    CGRect frame = solve(equations, current, intrinsic);
    bool enforced = false;
    for (Equation& equation : equations) {
        if (equation.relation == NSLayoutRelationEqual || !breaks(equation, frame)) continue;
        equation.relation = NSLayoutRelationEqual;
        equation.priority = UILayoutPriorityRequired + 1;
        enforced = true;
    }
    if (enforced) {
        std::stable_sort(equations.begin(), equations.end(),
                         [](const Equation& a, const Equation& b) { return a.priority < b.priority; });
        frame = solve(equations, current, intrinsic);
    }
    return frame;
}

}  // namespace

void UIViewConstraintLayout::placeConstrainedSubviews(UIView& superview) {
    std::vector<std::shared_ptr<UIView>> constrained;
    for (const auto& subview : superview.subviews()) {
        if (!subview->translatesAutoresizingMaskIntoConstraints()) constrained.push_back(subview);
    }
    for (int round = 0; round < kMaximumRounds; ++round) {
        bool moved = false;
        for (const auto& view : constrained) {
            const CGRect frame = frameFromConstraints(view, superview);
            const CGPoint center{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
            if (center == view->center() && frame.size == view->bounds().size) continue;
            moved = true;
            view->setCenter(center);
            view->setBounds({view->bounds().origin, frame.size});
        }
        if (!moved) break;
    }
}
