#pragma once

#include <memory>

#include "controls/Gradient.h"
#include "controls/HSBColor.h"
#include "controls/Orientation.h"
#include "platform/uikit/UIView.h"

class CAGradientLayer;
class NSCoder;
class UITouch;

// The colour slider's track: a rounded bar drawn by its gradient layer, running from white through
// the hues of the colour wheel to black. It takes no touches itself; the slider forwards them and
// asks it which colour a touch picks and where a colour sits along the bar.
class GradientView : public UIView {
public:
    explicit GradientView(Orientation orientation);
    // Tracks are built in code only; decoding one from an archive is a programming error.
    explicit GradientView(NSCoder& coder);

    bool automaticallyAdjustsCornerRadius() const { return automaticallyAdjustsCornerRadius_; }
    void setAutomaticallyAdjustsCornerRadius(bool adjusts) { automaticallyAdjustsCornerRadius_ = adjusts; }
    CGFloat saturation() const { return saturation_; }
    void setSaturation(CGFloat saturation) { saturation_ = saturation; }
    CGFloat whiteInset() const { return whiteInset_; }
    void setWhiteInset(CGFloat inset) { whiteInset_ = inset; }
    CGFloat blackInset() const { return blackInset_; }
    void setBlackInset(CGFloat inset) { blackInset_ = inset; }
    const Gradient& gradient() const { return gradient_; }
    void setGradient(Gradient gradient) { gradient_ = std::move(gradient); }
    Orientation orientation() const { return orientation_; }

    // White, then the hues from 0.99 down to 0.01 at saturation s, then black. The first whiteInset
    // of the bar blends white into the hues and the last blackInset blends them into black.
    static Gradient makeGradient(CGFloat saturation, CGFloat whiteInset, CGFloat blackInset);

    // The colour a touch picks. Inside the slider it is the bar's colour under the finger. Outside,
    // the hue of the previous colour stays, and the finger's place in the view holding the slider
    // sets brightness along the bar's direction and saturation across it (a grey stays grey); with
    // no such view the previous colour stays.
    HSBColor colorFromTouch(const UITouch& touch, bool inside, const HSBColor& previous);

    // Where the colour sits along the bar, as a fraction of its length: a grey in the middle of the
    // white or the black blend, any other colour at its hue.
    CGFloat positionForColor(const HSBColor& color) const;

    // Hands the gradient to the layer, which does the drawing.
    void drawRect(CGRect rect) override;
    // Rounds the ends of the bar when automaticallyAdjustsCornerRadius is on.
    void layoutSubviews() override;

protected:
    std::shared_ptr<CALayer> makeBackingLayer() const override;

private:
    std::shared_ptr<CAGradientLayer> gradientLayer() const;

    bool automaticallyAdjustsCornerRadius_ = true;
    CGFloat saturation_ = 1.0;
    CGFloat whiteInset_ = 0.15;
    CGFloat blackInset_ = 0.15;
    Gradient gradient_;
    Orientation orientation_;
};
