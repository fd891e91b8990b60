#pragma once

#include <memory>

#include "controls/ColorSliderPreviewing.h"
#include "controls/DefaultPreviewView.h"
#include "controls/GradientView.h"
#include "controls/HSBColor.h"
#include "controls/Orientation.h"
#include "platform/uikit/UIControl.h"

class NSCoder;
class UITouch;
class UIEvent;

// A control for picking a colour with one finger: a gradient track from white through the hues to
// black, with a preview bubble riding on it. Touching or dragging along the track picks the colour
// under the finger; dragging out of the slider keeps the hue and lets the finger's place in the
// surrounding view set brightness and saturation. It exposes the colour as color() and reports
// through target-action: touch down when a touch begins, then value changed for the first colour and
// for every move, touch up inside or outside when the finger lifts, and touch cancel alone when the
// touch is cancelled, which leaves the colour and the bubble as the last move left them. Touch
// down goes out only once the touched colour is picked and the bubble has moved there and grown,
// so its targets see the new colour; the control base sends the other touch events.
class ColorSlider : public UIControl {
    // Only create() may construct a slider: a view can take subviews only once a shared pointer
    // owns it, so the track and the bubble are added after construction.
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static std::shared_ptr<ColorSlider> create(Orientation orientation,
                                               std::shared_ptr<ColorSliderPreviewing> previewView);
    static std::shared_ptr<ColorSlider> create(Orientation orientation, DefaultPreviewView::Side defaultPreviewSide);
    ColorSlider(ConstructionKey, Orientation orientation, std::shared_ptr<ColorSliderPreviewing> previewView);
    // Sliders are built in code only; decoding one from an archive is a programming error.
    explicit ColorSlider(NSCoder& coder);

    // The current colour, always opaque. Writing it shows the colour in the bubble at rest and
    // sends value changed; the bubble moves to it on the next layout that finds it off the track.
    UIColorPtr color() const;
    void setColor(const UIColorPtr& color);
    const HSBColor& internalColor() const { return internalColor_; }
    void setInternalColor(const HSBColor& color) { internalColor_ = color; }

    const std::shared_ptr<GradientView>& gradientView() const { return gradientView_; }
    const std::shared_ptr<ColorSliderPreviewing>& previewView() const { return previewView_; }
    Orientation orientation() const { return orientation_; }

    // Puts the bubble's centre on the track's middle line, at the point's place along the track
    // clamped to the track's ends.
    void centerPreview(CGPoint at);
    // Takes the colour the touch picks and shows it in the bubble.
    void updateColor(const UITouch& from, bool inside);

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void sendActionsForControlEvents(UIControlEvents events) override;
    bool beginTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch& touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    // The slider answers for an area grown to at least 44 points each way and at least 10 points
    // beyond every edge, so a thin track is still easy to touch. A slider that takes no touches
    // (hidden, transparent, disabled or without user interaction) answers as any control does.
    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;

private:
    std::shared_ptr<GradientView> gradientView_;
    std::shared_ptr<ColorSliderPreviewing> previewView_;
    Orientation orientation_;
    HSBColor internalColor_;
    // True while the control base begins a touch: the touch down it sends then is held back, and
    // beginning to track sends it after the colour has been picked.
    bool holdingTouchDown_ = false;
};
