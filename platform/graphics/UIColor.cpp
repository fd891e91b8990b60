#include "platform/graphics/UIColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

UIColorPtr UIColor::make(std::initializer_list<CGFloat> components) {
    auto color = std::make_shared<struct CGColor>();
    color->components.assign(components);
    return UIColorPtr(new UIColor(std::move(color)));
}

UIColorPtr UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return make({red, green, blue, alpha});
}

UIColorPtr UIColor::colorWithWhite(CGFloat white, CGFloat alpha) { return make({white, alpha}); }

UIColorPtr UIColor::colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha) {
    CGFloat sector = std::fmod(hue, 1.0) * 6;
    if (sector < 0) sector += 6;
    const CGFloat whole = std::floor(sector);
    const CGFloat fraction = sector - whole;
    const CGFloat lowest = brightness * (1 - saturation);
    const CGFloat falling = brightness * (1 - saturation * fraction);
    const CGFloat rising = brightness * (1 - saturation * (1 - fraction));
    switch (static_cast<int>(whole) % 6) {
        case 0: return colorWithRed(brightness, rising, lowest, alpha);
        case 1: return colorWithRed(falling, brightness, lowest, alpha);
        case 2: return colorWithRed(lowest, brightness, rising, alpha);
        case 3: return colorWithRed(lowest, falling, brightness, alpha);
        case 4: return colorWithRed(rising, lowest, brightness, alpha);
        default: return colorWithRed(brightness, lowest, falling, alpha);
    }
}

UIColorPtr UIColor::colorWithAlphaComponent(CGFloat alpha) const {
    const auto& c = color_->components;
    return isGrey() ? make({c[0], alpha}) : make({c[0], c[1], c[2], alpha});
}

// The named colours are shared instances, as on the platform; colours never change, so sharing
// is safe.
UIColorPtr UIColor::blackColor() {
    static const UIColorPtr color = colorWithWhite(0, 1);
    return color;
}
UIColorPtr UIColor::darkGrayColor() {
    static const UIColorPtr color = colorWithWhite(1.0 / 3, 1);
    return color;
}
UIColorPtr UIColor::lightGrayColor() {
    static const UIColorPtr color = colorWithWhite(2.0 / 3, 1);
    return color;
}
UIColorPtr UIColor::whiteColor() {
    static const UIColorPtr color = colorWithWhite(1, 1);
    return color;
}
UIColorPtr UIColor::grayColor() {
    static const UIColorPtr color = colorWithWhite(0.5, 1);
    return color;
}
UIColorPtr UIColor::clearColor() {
    static const UIColorPtr color = colorWithWhite(0, 0);
    return color;
}
UIColorPtr UIColor::redColor() {
    static const UIColorPtr color = colorWithRed(1, 0, 0, 1);
    return color;
}
UIColorPtr UIColor::greenColor() {
    static const UIColorPtr color = colorWithRed(0, 1, 0, 1);
    return color;
}
UIColorPtr UIColor::blueColor() {
    static const UIColorPtr color = colorWithRed(0, 0, 1, 1);
    return color;
}
UIColorPtr UIColor::cyanColor() {
    static const UIColorPtr color = colorWithRed(0, 1, 1, 1);
    return color;
}
UIColorPtr UIColor::yellowColor() {
    static const UIColorPtr color = colorWithRed(1, 1, 0, 1);
    return color;
}
UIColorPtr UIColor::magentaColor() {
    static const UIColorPtr color = colorWithRed(1, 0, 1, 1);
    return color;
}
UIColorPtr UIColor::orangeColor() {
    static const UIColorPtr color = colorWithRed(1, 0.5, 0, 1);
    return color;
}
UIColorPtr UIColor::purpleColor() {
    static const UIColorPtr color = colorWithRed(0.5, 0, 0.5, 1);
    return color;
}
UIColorPtr UIColor::brownColor() {
    static const UIColorPtr color = colorWithRed(0.6, 0.4, 0.2, 1);
    return color;
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const {
    const auto& c = color_->components;
    const bool grey = isGrey();
    if (red) *red = c[0];
    if (green) *green = grey ? c[0] : c[1];
    if (blue) *blue = grey ? c[0] : c[2];
    if (alpha) *alpha = c.back();
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const {
    if (!isGrey()) return false;
    if (white) *white = color_->components[0];
    if (alpha) *alpha = color_->components[1];
    return true;
}

bool UIColor::getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const {
    CGFloat red = 0, green = 0, blue = 0, opacity = 0;
    getRed(&red, &green, &blue, &opacity);
    const CGFloat highest = std::max({red, green, blue});
    const CGFloat spread = highest - std::min({red, green, blue});
    CGFloat sector = 0;
    if (spread > 0) {
        if (highest == red) {
            sector = (green - blue) / spread;
        } else if (highest == green) {
            sector = (blue - red) / spread + 2;
        } else {
            sector = (red - green) / spread + 4;
        }
        if (sector < 0) sector += 6;
    }
    if (hue) *hue = sector / 6;
    if (saturation) *saturation = highest != 0 ? spread / highest : 0;
    if (brightness) *brightness = highest;
    if (alpha) *alpha = opacity;
    return true;
}

void UIColor::setFill() const {
    if (const auto context = UIGraphicsGetCurrentContext()) CGContextSetFillColorWithColor(context, color_);
}

void UIColor::setStroke() const {
    if (const auto context = UIGraphicsGetCurrentContext()) CGContextSetStrokeColorWithColor(context, color_);
}

void UIColor::set() const {
    setFill();
    setStroke();
}

bool UIColor::isEqual(const UIColorPtr& other) const {
    return other && other->color_->components == color_->components;
}

std::string UIColor::description() const {
    const auto& c = color_->components;
    char buffer[160];
    if (isGrey()) {
        std::snprintf(buffer, sizeof buffer, "UIExtendedGrayColorSpace %g %g", c[0], c[1]);
    } else {
        std::snprintf(buffer, sizeof buffer, "UIExtendedSRGBColorSpace %g %g %g %g", c[0], c[1], c[2], c[3]);
    }
    return buffer;
}
