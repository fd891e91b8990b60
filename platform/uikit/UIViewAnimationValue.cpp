#include "platform/uikit/private/UIViewAnimationValue.h"

#include <algorithm>

#include "platform/uikit/UIView.h"

CALayerPresentation UIViewAnimationValue::modelValues(UIView& view) {
    const auto layer = view.layer();
    CALayerPresentation values;
    values.position = view.center();
    values.bounds = view.bounds();
    values.transform = view.transform();
    values.opacity = layer->opacity();
    values.backgroundColor = layer->backgroundColor();
    return values;
}

UIViewAnimationValue UIViewAnimationValue::read(UIViewAnimatedProperty property, const CALayerPresentation& values) {
    UIViewAnimationValue value;
    auto& n = value.numbers_;
    switch (property) {
        case UIViewAnimatedProperty::center: n = {values.position.x, values.position.y}; break;
        case UIViewAnimatedProperty::bounds:
            n = {values.bounds.origin.x, values.bounds.origin.y, values.bounds.size.width, values.bounds.size.height};
            break;
        case UIViewAnimatedProperty::transform: {
            const CGAffineTransform& t = values.transform;
            n = {t.a, t.b, t.c, t.d, t.tx, t.ty};
            break;
        }
        case UIViewAnimatedProperty::alpha: n = {values.opacity}; break;
        case UIViewAnimatedProperty::backgroundColor: {
            const size_t count = CGColorGetNumberOfComponents(values.backgroundColor);
            const CGFloat* c = CGColorGetComponents(values.backgroundColor);
            if (count == 2) n = {c[0], c[0], c[0], c[1]};
            if (count == 4) n = {c[0], c[1], c[2], c[3]};
            break;
        }
    }
    return value;
}

void UIViewAnimationValue::addTo(UIViewAnimatedProperty property, CALayerPresentation& values) const {
    const auto& n = numbers_;
    switch (property) {
        case UIViewAnimatedProperty::center:
            values.position.x += n[0];
            values.position.y += n[1];
            break;
        case UIViewAnimatedProperty::bounds:
            values.bounds.origin.x += n[0];
            values.bounds.origin.y += n[1];
            values.bounds.size.width += n[2];
            values.bounds.size.height += n[3];
            break;
        case UIViewAnimatedProperty::transform: {
            CGAffineTransform& t = values.transform;
            t = {t.a + n[0], t.b + n[1], t.c + n[2], t.d + n[3], t.tx + n[4], t.ty + n[5]};
            break;
        }
        case UIViewAnimatedProperty::alpha: values.opacity = std::clamp<CGFloat>(values.opacity + n[0], 0, 1); break;
        case UIViewAnimatedProperty::backgroundColor: {
            const UIViewAnimationValue sum = read(property, values) + *this;
            std::vector<CGFloat> components(4);
            for (size_t i = 0; i < 4; ++i) components[i] = std::clamp<CGFloat>(sum.numbers_[i], 0, 1);
            values.backgroundColor = std::make_shared<const CGColor>(CGColor{std::move(components)});
            break;
        }
    }
}

UIViewAnimationValue UIViewAnimationValue::operator+(const UIViewAnimationValue& other) const {
    UIViewAnimationValue sum;
    for (size_t i = 0; i < numbers_.size(); ++i) sum.numbers_[i] = numbers_[i] + other.numbers_[i];
    return sum;
}

UIViewAnimationValue UIViewAnimationValue::operator-(const UIViewAnimationValue& other) const {
    return *this + other * -1;
}

UIViewAnimationValue UIViewAnimationValue::operator*(double factor) const {
    UIViewAnimationValue product;
    for (size_t i = 0; i < numbers_.size(); ++i) product.numbers_[i] = numbers_[i] * factor;
    return product;
}
