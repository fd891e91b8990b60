/*
 * Runs UIView block animations and transitions: a block runs with every live view's model values
 * noted, the values are compared afterwards, and each change becomes an offset animation on the
 * view's layer state, which a presentation modifier applies when the layer is drawn. Animations
 * are gathered into groups; a group finishes at its scheduled end on the main run loop, or sooner
 * when its last animation is cut short, and then runs its completions with finished set only if
 * nothing was cut short. A stack of contexts handles nested blocks. While any group is active, a
 * repeating frame timer keeps the run loop turning so frames get drawn.
 */
#include "platform/uikit/private/UIViewAnimationEngine.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewAnimationGroup.h"
#include "platform/uikit/private/UIViewAnimationLayerState.h"
#include "platform/uikit/private/UIViewAnimationRegistry.h"

namespace {

constexpr double kFrameInterval = 1.0 / 60;

// The view's subtree as it shows now, in its bounds at the screen's scale; nullptr for a view
// with nothing to draw into.
UIImagePtr pictureOf(UIView& view) {
    // The bitmap is sized in pixels, rounded up: bounds 100.3 points wide at scale 2 give 200.6,
    // so 201 pixels.
    const CGRect bounds = view.bounds();
    if (CGRectIsEmpty(bounds)) return nullptr;
    const CGFloat scale = UIGraphicsMainScreenScale();
    const auto width = static_cast<size_t>(std::ceil(bounds.size.width * scale));
    const auto height = static_cast<size_t>(std::ceil(bounds.size.height * scale));
    const CGContextRef context = CGBitmapContextCreate(width, height, false, scale);
    if (!context) return nullptr;
    view.layer()->renderInContext(context);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(context), scale);
}

// Empty when the view is not held by a shared_ptr; callers use the result to keep the view alive
// while their own calls run.
std::shared_ptr<UIView> owningPointer(UIView& view) {
    return std::static_pointer_cast<UIView>(view.weak_from_this().lock());
}

}  // namespace

UIViewAnimationEngine& UIViewAnimationEngine::shared() {
    // Never destroyed: blocks still queued on the run loop at exit refer to it.
    static UIViewAnimationEngine* const engine = new UIViewAnimationEngine;
    return *engine;
}

void UIViewAnimationEngine::animate(double duration, double delay, UIViewAnimationOptions options,
                                    const Block& animations, Completion completion) {
    // Starts as the given options; a nested block may replace only the curve bits below.
    UIViewAnimationOptions effective = options;
    if (!contexts_.empty()) {
        Context& outer = contexts_.back();
        // The outer context is a performWithoutAnimation one, so this block's changes show at once
        // too, and the completion still runs later rather than inside this call.
        if (!outer.animated) {
            if (animations) animations();
            completeSoon(std::move(completion), true);
            return;
        }
        // Without its own duration the inner block joins the outer group: its changes reach the
        // outer snapshot through runWatched, and its completion waits for the outer group to end.
        if (!(options & UIViewAnimationOptionOverrideInheritedDuration)) {
            if (animations) animations();
            if (completion) outer.group->completions.push_back(std::move(completion));
            return;
        }
        if (!(options & UIViewAnimationOptionOverrideInheritedCurve)) {
            effective = (options & ~UIViewAnimationOptionCurveMask) | (outer.options & UIViewAnimationOptionCurveMask);
        }
    }
    // Nothing to animate over time: the changes apply at once, and the completion still runs
    // asynchronously with true.
    if (duration <= 0 && delay <= 0) {
        performWithoutAnimation(animations);
        completeSoon(std::move(completion), true);
        return;
    }
    auto group = std::make_shared<UIViewAnimationGroup>();
    if (completion) group->completions.push_back(std::move(completion));
    const std::vector<Change> changes = runWatched({true, effective, {}, group}, animations);
    // Times are in nanoseconds on Clock; the delay shifts the start, not the length.
    const int64_t begin = Clock::nanoseconds() + Clock::secondsToNanoseconds(delay);
    const int64_t length = Clock::secondsToNanoseconds(duration);
    addAnimations(changes, begin, length, effective, group);
    if (group->members == 0) {
        // A block that changed nothing has nothing to wait for, as on the platform.
        for (auto& waiting : group->completions) completeSoon(std::move(waiting), true);
        return;
    }
    // Schedules finish at begin + length, when the last animation of the group has run out.
    start(group, begin + length);
}

void UIViewAnimationEngine::transition(const std::shared_ptr<UIView>& view, double duration,
                                       UIViewAnimationOptions options, const Block& animations,
                                       Completion completion) {
    // Nothing to dissolve: the block's changes show at once.
    if (!view || duration <= 0) {
        performWithoutAnimation(animations);
        completeSoon(std::move(completion), true);
        return;
    }
    const bool dissolves = (options & UIViewAnimationOptionTransitionMask) != UIViewAnimationOptionTransitionNone;
    const CGRect rect = view->bounds();
    // The picture and rect are taken before the block runs, so the cross-fade starts from the old
    // look in the old bounds.
    const UIImagePtr picture = dissolves ? pictureOf(*view) : nullptr;
    performWithoutAnimation(animations);
    auto group = std::make_shared<UIViewAnimationGroup>();
    if (completion) group->completions.push_back(std::move(completion));
    const int64_t now = Clock::nanoseconds();
    const int64_t length = Clock::secondsToNanoseconds(duration);
    if (picture) {
        UIViewAnimationLayerState& state = stateFor(*view);
        // A cross-fade already on this layer is replaced; its group is cut short, so its
        // completion gets false.
        const auto replaced =
            state.replaceCrossFade({picture, rect, now, length, UIViewAnimationTiming::forOptions(options), group});
        // The cross-fade counts as one member. Without a picture the group has none and ends only
        // at its scheduled end.
        ++group->members;
        if (replaced) {
            replaced->cutShort = true;
            release(replaced);
        }
    }
    start(group, now + length);
}

void UIViewAnimationEngine::performWithoutAnimation(const Block& actions) {
    if (contexts_.empty()) {
        if (actions) actions();
        return;
    }
    // Inside another block, running under an unanimated context folds these changes into the outer
    // snapshot, so the outer block will not animate them.
    runWatched({false, 0, {}, nullptr}, actions);
}

void UIViewAnimationEngine::removeAllAnimations(CALayer& layer) {
    const auto found = layers_.find(&layer);
    if (found == layers_.end()) return;
    // Each group that loses animations here is cut short, so its completions get false.
    for (const auto& group : found->second.state->removeAll()) {
        group->cutShort = true;
        release(group);
    }
    dropIdleLayers();
}

// Runs the block with the values of every live view noted down, and answers what it changed. A
// block run inside another one hands its changes to that one as already made, so the outer block
// neither animates them again nor, for changes that must not animate, at all.
std::vector<UIViewAnimationEngine::Change> UIViewAnimationEngine::runWatched(Context context, const Block& block) {
    // The serial lets later checks tell a view that was freed, and whose address was reused, from
    // the one noted.
    for (const auto& [view, serial] : UIViewAnimationRegistry::liveViews()) {
        context.before.emplace(view, Snapshot{serial, UIViewAnimationValue::modelValues(*view)});
    }
    // Pushed before the block runs, so animate and performWithoutAnimation calls inside it see
    // this context as the outer one.
    contexts_.push_back(std::move(context));
    if (block) block();
    const Context watched = std::move(contexts_.back());
    contexts_.pop_back();

    auto alive = [](UIView* view, const Snapshot& snapshot) {
        return UIViewAnimationRegistry::serialOf(view) == snapshot.serial;
    };
    // With this option, views whose bounds size changed lay out now, so the subview moves their
    // layout makes are compared and animated with the rest.
    if (watched.options & UIViewAnimationOptionLayoutSubviews) {
        for (const auto& [view, snapshot] : watched.before) {
            if (!alive(view, snapshot) || view->bounds().size == snapshot.values.bounds.size) continue;
            // Held so the view cannot be freed while its own layout runs.
            const auto keepAlive = owningPointer(*view);
            view->layoutIfNeeded();
        }
    }
    std::vector<Change> changes;
    for (const auto& [view, snapshot] : watched.before) {
        if (!alive(view, snapshot)) continue;
        const CALayerPresentation after = UIViewAnimationValue::modelValues(*view);
        // One change per differing property: alpha going from 1 to 0.5 gives a single alpha
        // change.
        for (const UIViewAnimatedProperty property : UIViewAnimatedProperties) {
            const auto oldValue = UIViewAnimationValue::read(property, snapshot.values);
            const auto newValue = UIViewAnimationValue::read(property, after);
            if (oldValue != newValue) changes.push_back({view, property, oldValue, newValue});
        }
    }
    if (!contexts_.empty()) {
        auto& outerBefore = contexts_.back().before;
        for (const Change& change : changes) {
            const auto found = outerBefore.find(change.view);
            if (found == outerBefore.end() || !alive(change.view, found->second)) continue;
            (change.after - change.before).addTo(change.property, found->second.values);
        }
    }
    return changes;
}

// Each animation stores the offset from minus after, which decays to zero over the length: a
// centre x going from 0 to 100 starts with offset -100, so the screen first shows 0 while the
// model already reads 100.
void UIViewAnimationEngine::addAnimations(const std::vector<Change>& changes, int64_t begin, int64_t length,
                                          UIViewAnimationOptions options,
                                          const std::shared_ptr<UIViewAnimationGroup>& group) {
    const int64_t now = Clock::nanoseconds();
    const UIViewAnimationTiming timing = UIViewAnimationTiming::forOptions(options);
    for (const Change& change : changes) {
        UIViewAnimationLayerState& state = stateFor(*change.view);
        UIViewAnimationValue from = change.before;
        // Starts from what the screen shows now rather than from the old model value, and the
        // older animations of that property are removed with their groups cut short.
        if (options & UIViewAnimationOptionBeginFromCurrentState) {
            from = from + state.offset(change.property, now);
            for (const auto& replaced : state.removeProperty(change.property)) {
                replaced->cutShort = true;
                release(replaced);
            }
        }
        state.add({change.property, from - change.after, begin, length, timing, group});
        ++group->members;
    }
}

// One state per layer. The modifier holds it weakly, so dropping the map entry is enough to stop
// its effect.
UIViewAnimationLayerState& UIViewAnimationEngine::stateFor(UIView& view) {
    const auto layer = view.layer();
    const auto found = layers_.find(layer.get());
    if (found != layers_.end()) return *found->second.state;
    auto state = std::make_shared<UIViewAnimationLayerState>(owningPointer(view));
    layer->setPresentationModifier([weakState = std::weak_ptr(state)](CALayerPresentation& values) {
        if (const auto current = weakState.lock()) current->apply(values, Clock::nanoseconds());
    });
    layers_.emplace(layer.get(), LayerEntry{layer, state});
    return *state;
}

void UIViewAnimationEngine::start(const std::shared_ptr<UIViewAnimationGroup>& group, int64_t end) {
    // Counts open groups so the frame timer can stop when the last one finishes.
    ++activeGroups_;
    NSRunLoop::main().enqueue(end, [this, group] { finish(group); });
    if (!frameTimer_) {
        // The timer does nothing itself: the turns it causes lay out and draw the next frame.
        frameTimer_ = NSRunLoop::main().scheduleTimer(kFrameInterval, true, [](NSRunLoopTimer&) {});
    }
}

// An animation of the group left its layer before its end; the last one to go ends the group.
void UIViewAnimationEngine::release(const std::shared_ptr<UIViewAnimationGroup>& group) {
    // The zero check keeps a group with no members from wrapping around; only the last release
    // finishes the group, on a later main-queue turn.
    if (group->members == 0 || --group->members > 0) return;
    dispatch_async(dispatch_get_main_queue(), [this, group] { finish(group); });
}

void UIViewAnimationEngine::finish(const std::shared_ptr<UIViewAnimationGroup>& group) {
    // A group can reach finish twice, from release and from its scheduled end; the flag makes the
    // second call do nothing.
    if (group->completed) return;
    group->completed = true;
    // Removes any animations the group still has on every layer, so a cut-short group leaves
    // nothing behind on screen.
    for (auto& [layer, entry] : layers_) entry.state->removeGroup(group.get());
    dropIdleLayers();
    if (--activeGroups_ == 0 && frameTimer_) {
        frameTimer_->invalidate();
        frameTimer_.reset();
    }
    const bool finished = !group->cutShort;
    for (const auto& completion : group->completions) completion(finished);
}

void UIViewAnimationEngine::dropIdleLayers() {
    // The entries go only after the loop: letting go of one may free its view and that view's
    // subtree, whose destructors must not run while the map is being walked.
    std::vector<LayerEntry> idle;
    for (auto entry = layers_.begin(); entry != layers_.end();) {
        if (!entry->second.state->isEmpty()) {
            ++entry;
            continue;
        }
        // The layer stops applying offsets before its state goes.
        entry->second.layer->setPresentationModifier(nullptr);
        idle.push_back(std::move(entry->second));
        entry = layers_.erase(entry);
    }
}

// Completions always run on the main queue after the caller returns, never inside the animate or
// transition call.
void UIViewAnimationEngine::completeSoon(Completion completion, bool finished) {
    if (!completion) return;
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), finished] { completion(finished); });
}

bool UIViewAnimationsRunning() { return UIViewAnimationEngine::shared().isRunning(); }
