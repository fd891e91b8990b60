#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIViewAnimationOptions.h"
#include "platform/uikit/private/UIViewAnimationValue.h"

class NSRunLoopTimer;
class UIViewAnimationLayerState;
struct UIViewAnimationGroup;

// Runs the block animations and transitions of UIView.
//
// A block changes the model at once. The engine compares the animatable values of every live
// view before and after the block and gives each changed property of a view an animation on the
// view's layer: an offset, the old value minus the new, that the layer's presentation adds to the
// model and that shrinks to nothing along the timing curve. Offsets of several animations of one
// property add up, as the platform's additive animations do, so a second animation started
// mid-flight carries on smoothly from where the first one is. With the begin-from-current-state
// option the running animations of the property are removed instead (their completions get
// finished = false) and the new one starts from the value on screen.
//
// A block's completion runs on the main queue once its duration is over; when all of its
// animations were removed early it runs on the next turn with finished = false, and when the
// block changed nothing, or animations are off, it runs on the next turn with finished = true.
// A block started inside another one joins it, taking its duration, delay and curve, unless it
// overrides the inherited duration. Changes made in performWithoutAnimation, or in the block of
// a transition, are never animated, even inside another block.
//
// A transition keeps a picture of the view's subtree as it was and blends it out over the live
// drawing (the layer's presentation carries it as a cross-fade). Every transition style but none
// is drawn as a cross-dissolve.
//
// While anything runs, a repeating timer at 60 Hz keeps the run loop turning, so a host on the
// real clock wakes up to draw each frame.
class UIViewAnimationEngine {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static UIViewAnimationEngine& shared();

    void animate(double duration, double delay, UIViewAnimationOptions options, const Block& animations,
                 Completion completion);
    void transition(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                    const Block& animations, Completion completion);
    void performWithoutAnimation(const Block& actions);
    // Ends every animation of the layer; their blocks' completions get finished = false.
    void removeAllAnimations(CALayer& layer);
    bool isRunning() const { return activeGroups_ > 0; }

private:
    struct Snapshot {
        uint64_t serial;
        CALayerPresentation values;
    };
    struct Change {
        UIView* view;
        UIViewAnimatedProperty property;
        UIViewAnimationValue before;
        UIViewAnimationValue after;
    };
    // One block being run: what every live view looked like when it began.
    struct Context {
        bool animated;
        UIViewAnimationOptions options;
        std::unordered_map<UIView*, Snapshot> before;
        std::shared_ptr<UIViewAnimationGroup> group;
    };
    struct LayerEntry {
        std::shared_ptr<CALayer> layer;
        std::shared_ptr<UIViewAnimationLayerState> state;
    };

    UIViewAnimationEngine() = default;

    std::vector<Change> runWatched(Context context, const Block& block);
    void addAnimations(const std::vector<Change>& changes, int64_t start, int64_t duration,
                       UIViewAnimationOptions options, const std::shared_ptr<UIViewAnimationGroup>& group);
    UIViewAnimationLayerState& stateFor(UIView& view);
    void start(const std::shared_ptr<UIViewAnimationGroup>& group, int64_t end);
    void release(const std::shared_ptr<UIViewAnimationGroup>& group);
    void finish(const std::shared_ptr<UIViewAnimationGroup>& group);
    void dropIdleLayers();
    static void completeSoon(Completion completion, bool finished);

    std::vector<Context> contexts_;
    std::map<const CALayer*, LayerEntry> layers_;
    size_t activeGroups_ = 0;
    std::shared_ptr<NSRunLoopTimer> frameTimer_;
};

// True while any animation or transition runs, so a host knows to keep drawing frames.
bool UIViewAnimationsRunning();
