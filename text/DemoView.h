#pragma once

#include <memory>

#include "platform/uikit/UIView.h"

class ColorSlider;
class NSCoder;

// The host of the colour slider in the text editor's colour-slider panel: a clear view with one
// horizontal colour slider whose preview bubble rides above the track. The track is 280 x 15
// points, centred across the host, and ends on its horizontal middle line, leaving the upper half
// for the bubble. Moving the slider recolours the label named by colorTargetLabel, if any. Built in
// code only.
class DemoView : public UIView {
    // Only create() may construct a host: a view takes subviews and is a target only once a shared
    // pointer owns it.
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static constexpr CGFloat sliderWidth = 280;
    static constexpr CGFloat sliderHeight = 15;

    static std::shared_ptr<DemoView> create(CGRect frame = CGRectZero);
    DemoView(ConstructionKey, CGRect frame);
    // Hosts are built in code only; decoding one from an archive is a programming error.
    explicit DemoView(NSCoder& coder);

    const std::shared_ptr<ColorSlider>& colorSlider() const { return colorSlider_; }

    void changedColorWithSlider(const std::shared_ptr<ColorSlider>& sender);

private:
    void setupLayout();

    const std::shared_ptr<ColorSlider> colorSlider_;
};
