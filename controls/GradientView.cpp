#include "controls/GradientView.h"

#include <algorithm>
#include <array>

#include "controls/LocationFraction.h"
#include "platform/foundation/FatalError.h"
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/UITouch.h"

GradientView::GradientView(Orientation orientation)
    : gradient_(makeGradient(1.0, 0.15, 0.15)), orientation_(orientation) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);
    layer()->setMasksToBounds(true);
    layer()->setBorderColor(UIColor::whiteColor()->CGColor());
    layer()->setBorderWidth(2.0);
    const auto gradientLayer = this->gradientLayer();
    if (orientation_ == Orientation::vertical) {
        gradientLayer->setStartPoint({0.5, 0});
        gradientLayer->setEndPoint({0.5, 1});
    } else {
        gradientLayer->setStartPoint({0, 0.5});
        gradientLayer->setEndPoint({1, 0.5});
    }
}

GradientView::GradientView(NSCoder&) : gradient_({}, {}), orientation_(Orientation::horizontal) {
    fatalError("init(coder:) has not been implemented");
}

Gradient GradientView::makeGradient(CGFloat saturation, CGFloat whiteInset, CGFloat blackInset) {
    // The list is symmetric about 0.5, so pairing the hues in reverse with ascending locations
    // puts hue H at whiteInset + span x (1 - H): red 0.99 next to white and red 0.01 next to black.
    static constexpr std::array<CGFloat, 11> hues{0.01, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.99};
    const CGFloat span = (1 - whiteInset) - blackInset;
    std::vector<HSBColor> colors{HSBColor::white};
    std::vector<CGFloat> locations{0};
    for (auto hue = hues.rbegin(); hue != hues.rend(); ++hue) colors.push_back({*hue, saturation, 1});
    for (const CGFloat hue : hues) locations.push_back(span * hue + whiteInset);
    colors.push_back(HSBColor::black);
    locations.push_back(1);
    return Gradient(colors, locations);
}

HSBColor GradientView::colorFromTouch(const UITouch& touch, bool inside, const HSBColor& previous) {
    if (inside) return gradient_.color(locationFraction(touch, shared_from_this(), orientation_));
    const auto touchedView = touch.view();
    const auto container = touchedView ? touchedView->superview() : nullptr;
    if (!container) return previous;
    const CGFloat across = locationFraction(touch, container, Orientation::horizontal);
    const CGFloat down = locationFraction(touch, container, Orientation::vertical);
    const bool horizontal = orientation_ == Orientation::horizontal;
    const CGFloat brightness = horizontal ? across : 1 - down;
    const CGFloat saturation = previous.isGrayscale() ? 0 : horizontal ? 1 - down : across;
    return {previous.hue, saturation, brightness};
}

CGFloat GradientView::positionForColor(const HSBColor& color) const {
    if (color.isGrayscale()) {
        return color.brightness > 0.5 ? whiteInset_ * 0.5 : 1 - blackInset_ * 0.5;
    }
    return whiteInset_ + (1 - color.hue) * ((1 - blackInset_) - whiteInset_);
}

void GradientView::drawRect(CGRect) {
    std::vector<CGColorRef> colors;
    for (const HSBColor& color : gradient_.colors()) colors.push_back(UIColorWithHSBColor(color)->CGColor());
    const auto gradientLayer = this->gradientLayer();
    gradientLayer->setColors(std::move(colors));
    gradientLayer->setLocations(gradient_.locations());
}

void GradientView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!automaticallyAdjustsCornerRadius_) return;
    const CGRect bounds = this->bounds();
    const CGFloat radius = std::min(bounds.size.width, bounds.size.height) * 0.5;
    if (layer()->cornerRadius() != radius) layer()->setCornerRadius(radius);
}

std::shared_ptr<CALayer> GradientView::makeBackingLayer() const { return std::make_shared<CAGradientLayer>(); }

std::shared_ptr<CAGradientLayer> GradientView::gradientLayer() const {
    auto gradientLayer = std::dynamic_pointer_cast<CAGradientLayer>(layer());
    if (!gradientLayer) fatalError("Layer must be a gradient layer.");
    return gradientLayer;
}
