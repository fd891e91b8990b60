#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"

class UIColor;
using UIColorPtr = std::shared_ptr<UIColor>;

// An immutable colour, either grey (white, alpha) or extended sRGB (red, green, blue, alpha).
// Components are kept exactly as given, so values outside 0...1 survive as they do on the
// platform's extended colour spaces; drawing clamps them.
class UIColor {
public:
    static UIColorPtr colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static UIColorPtr colorWithWhite(CGFloat white, CGFloat alpha);
    // Hue wraps around (1 is red again); the result is an RGB colour.
    static UIColorPtr colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha);
    // The same colour in the same space with another alpha.
    UIColorPtr colorWithAlphaComponent(CGFloat alpha) const;

    static UIColorPtr blackColor();
    static UIColorPtr darkGrayColor();
    static UIColorPtr lightGrayColor();
    static UIColorPtr whiteColor();
    static UIColorPtr grayColor();
    static UIColorPtr clearColor();
    static UIColorPtr redColor();
    static UIColorPtr greenColor();
    static UIColorPtr blueColor();
    static UIColorPtr cyanColor();
    static UIColorPtr yellowColor();
    static UIColorPtr magentaColor();
    static UIColorPtr orangeColor();
    static UIColorPtr purpleColor();
    static UIColorPtr brownColor();

    // Two components (white, alpha) for a grey colour, four for an RGB one.
    CGColorRef CGColor() const { return color_; }

    // Each answers whether the colour could be expressed that way; any pointer may be null.
    // A grey colour answers every question; an RGB colour has no white.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getWhite(CGFloat* white, CGFloat* alpha) const;
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const;

    // These set the colour on the current image context; without one they do nothing.
    void setFill() const;
    void setStroke() const;
    void set() const;

    // Equal when both are in the same space with the same components, as on the platform, where
    // black in grey and black in RGB are different colours.
    bool isEqual(const UIColorPtr& other) const;
    std::string description() const;

private:
    explicit UIColor(CGColorRef color) : color_(std::move(color)) {}
    static UIColorPtr make(std::initializer_list<CGFloat> components);
    bool isGrey() const { return color_->components.size() == 2; }

    CGColorRef color_;
};
