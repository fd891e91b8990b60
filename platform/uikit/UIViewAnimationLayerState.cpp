#include "platform/uikit/private/UIViewAnimationLayerState.h"

#include <algorithm>
#include <array>

namespace {

// The share of the way still to go. Before its start an animation shows its start value, as the
// platform's delayed animations do.
double remaining(int64_t now, int64_t start, int64_t duration, const UIViewAnimationTiming& timing) {
    if (now < start) return 1;
    if (duration <= 0 || now >= start + duration) return 0;
    return 1 - timing.progress(static_cast<double>(now - start) / static_cast<double>(duration));
}

}  // namespace

void UIViewAnimationLayerState::add(PropertyAnimation animation) { properties_.push_back(std::move(animation)); }

std::shared_ptr<UIViewAnimationGroup> UIViewAnimationLayerState::replaceCrossFade(CrossFade crossFade) {
    std::shared_ptr<UIViewAnimationGroup> replaced = crossFade_ ? crossFade_->group : nullptr;
    crossFade_ = std::move(crossFade);
    return replaced;
}

UIViewAnimationValue UIViewAnimationLayerState::offset(UIViewAnimatedProperty property, int64_t now) const {
    UIViewAnimationValue sum;
    for (const PropertyAnimation& animation : properties_) {
        if (animation.property != property) continue;
        sum = sum + animation.offset * remaining(now, animation.start, animation.duration, animation.timing);
    }
    return sum;
}

void UIViewAnimationLayerState::apply(CALayerPresentation& values, int64_t now) const {
    std::array<bool, UIViewAnimatedProperties.size()> animated{};
    for (const PropertyAnimation& animation : properties_) animated[static_cast<size_t>(animation.property)] = true;
    for (const UIViewAnimatedProperty property : UIViewAnimatedProperties) {
        if (animated[static_cast<size_t>(property)]) offset(property, now).addTo(property, values);
    }
    if (!crossFade_) return;
    const double left = remaining(now, crossFade_->start, crossFade_->duration, crossFade_->timing);
    if (left > 0) values.crossFade = CALayerCrossFade{crossFade_->picture, crossFade_->rect, 1 - left};
}

UIViewAnimationLayerState::Groups UIViewAnimationLayerState::removeProperty(UIViewAnimatedProperty property) {
    Groups removed;
    std::erase_if(properties_, [&](const PropertyAnimation& animation) {
        if (animation.property != property) return false;
        removed.push_back(animation.group);
        return true;
    });
    return removed;
}

UIViewAnimationLayerState::Groups UIViewAnimationLayerState::removeAll() {
    Groups removed;
    for (const PropertyAnimation& animation : properties_) removed.push_back(animation.group);
    if (crossFade_) removed.push_back(crossFade_->group);
    properties_.clear();
    crossFade_.reset();
    return removed;
}

void UIViewAnimationLayerState::removeGroup(const UIViewAnimationGroup* group) {
    std::erase_if(properties_, [group](const PropertyAnimation& animation) { return animation.group.get() == group; });
    if (crossFade_ && crossFade_->group.get() == group) crossFade_.reset();
}
