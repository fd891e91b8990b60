#pragma once

#include <map>
#include <memory>

#include "controls/ColorSliderPreviewing.h"

class NSCoder;

// The colour slider's bubble: a white disc with a soft shadow around an inner view showing the
// colour. At rest it sits on the track at normal size; while a finger is on the slider it grows and
// lifts off the track towards its side so the finger does not hide it; when the finger wanders off
// the slider it settles on the track at a middle size.
class DefaultPreviewView : public ColorSliderPreviewing {
    // Only create() may construct a bubble: a view can take subviews only once a shared pointer
    // owns it, so the inner view is added after construction.
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    enum class Side { left, right, top, bottom };

    static std::shared_ptr<DefaultPreviewView> create(Side side);
    DefaultPreviewView(ConstructionKey, Side side);
    // Bubbles are built in code only; decoding one from an archive is a programming error.
    explicit DefaultPreviewView(NSCoder& coder);

    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double duration) { animationDuration_ = duration; }
    Side side() const { return side_; }
    void setSide(Side side) { side_ = side; }
    const std::map<PreviewState, CGFloat>& scaleAmounts() const { return scaleAmounts_; }
    void setScaleAmounts(std::map<PreviewState, CGFloat> amounts) { scaleAmounts_ = std::move(amounts); }
    CGFloat offsetAmount() const { return offsetAmount_; }
    void setOffsetAmount(CGFloat amount) { offsetAmount_ = amount; }
    CGPoint offset() const { return offset_; }
    void setOffset(CGPoint offset) { offset_ = offset; }
    const std::shared_ptr<UIView>& colorView() const { return colorView_; }
    bool hapticsEnabled() const { return hapticsEnabled_; }
    void setHapticsEnabled(bool enabled) { hapticsEnabled_ = enabled; }
    PreviewState lastState() const { return lastState_; }
    void setLastState(PreviewState state) { lastState_ = state; }

    // Points offset offsetAmount away from the track towards side.
    void recomputeOffset();

    // Shows the colour at once, even while a state change is animating.
    void setPreviewColor(const UIColorPtr& color) override;
    // Animates to the state's scale (and, when active, its offset); leaving the slider and then
    // letting go each give a haptic tick.
    void setPreviewState(PreviewState state) override;

    // Rounds the bubble and the inner view and keeps a 3-point white rim around the colour.
    void layoutSubviews() override;

private:
    void showState(PreviewState state);
    void tickForTransition(PreviewState from, PreviewState to) const;

    double animationDuration_ = 0.15;
    Side side_;
    std::map<PreviewState, CGFloat> scaleAmounts_{
        {PreviewState::inactive, 1.0}, {PreviewState::activeFixed, 1.2}, {PreviewState::active, 1.6}};
    CGFloat offsetAmount_ = 50;
    CGPoint offset_{};
    std::shared_ptr<UIView> colorView_;
    bool hapticsEnabled_ = true;
    PreviewState lastState_ = PreviewState::inactive;
};
