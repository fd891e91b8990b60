#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/private/UIViewAnimationGroup.h"
#include "platform/uikit/private/UIViewAnimationTiming.h"
#include "platform/uikit/private/UIViewAnimationValue.h"

// The animations running on one view's layer, which its presentation modifier applies. It keeps
// the view alive until they are over, so a view that its owner lets go of mid-animation still
// finishes on screen and in its completion.
class UIViewAnimationLayerState {
public:
    struct PropertyAnimation {
        UIViewAnimatedProperty property;
        // The value shown at the start minus the model value; it shrinks to nothing as time passes.
        UIViewAnimationValue offset;
        int64_t start;
        int64_t duration;
        UIViewAnimationTiming timing;
        std::shared_ptr<UIViewAnimationGroup> group;
    };
    struct CrossFade {
        UIImagePtr picture;
        CGRect rect;
        int64_t start;
        int64_t duration;
        UIViewAnimationTiming timing;
        std::shared_ptr<UIViewAnimationGroup> group;
    };
    using Groups = std::vector<std::shared_ptr<UIViewAnimationGroup>>;

    explicit UIViewAnimationLayerState(std::shared_ptr<UIView> view) : view_(std::move(view)) {}

    void add(PropertyAnimation animation);
    // Installs the cross-fade and answers the group of the one it replaces, if any.
    std::shared_ptr<UIViewAnimationGroup> replaceCrossFade(CrossFade crossFade);

    // What the animations of the property add to its model value at the given time.
    UIViewAnimationValue offset(UIViewAnimatedProperty property, int64_t now) const;
    void apply(CALayerPresentation& values, int64_t now) const;

    // Each removal answers the groups of the animations it took away, one entry per animation.
    Groups removeProperty(UIViewAnimatedProperty property);
    Groups removeAll();
    void removeGroup(const UIViewAnimationGroup* group);
    bool isEmpty() const { return properties_.empty() && !crossFade_; }

private:
    std::shared_ptr<UIView> view_;
    std::vector<PropertyAnimation> properties_;
    std::optional<CrossFade> crossFade_;
};
