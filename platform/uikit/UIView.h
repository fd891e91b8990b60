#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UIViewAnimationOptions.h"

class CALayer;
class NSLayoutConstraint;
class UIEvent;
class UIGestureRecognizer;
class UIWindow;

// How a view's content (an image view's picture, a layer's contents) fills its bounds.
enum UIViewContentMode {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

// Which parts of a view's frame follow a change of its superview's size.
enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

inline constexpr UIViewAutoresizing operator|(UIViewAutoresizing a, UIViewAutoresizing b) {
    return static_cast<UIViewAutoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The value of intrinsicContentSize for a dimension the view has no natural length in.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

// A rectangle on screen that draws itself and its subviews and takes part in hit testing.
//
// Views always live in std::shared_ptr (create them with std::make_shared): a superview owns its
// subviews, and the link back to the superview is weak. The geometry follows the platform: the
// frame is derived from center, bounds and transform, and the transform turns the view about its
// centre. The backing layer is made on first use by makeBackingLayer(), which subclasses override
// to get another kind of layer; a constructor that touches layer() therefore gets the layer of its
// own class, not that of a subclass still being constructed.
class UIView : public UIResponder {
public:
    UIView();
    explicit UIView(CGRect frame);
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    std::shared_ptr<UIView> shared_from_this() {
        return std::static_pointer_cast<UIView>(UIResponder::shared_from_this());
    }
    std::shared_ptr<const UIView> shared_from_this() const {
        return std::static_pointer_cast<const UIView>(UIResponder::shared_from_this());
    }

    // A view's next responder is its superview; a view controller's root view answers the controller.
    std::shared_ptr<UIResponder> nextResponder() const override;
    // The view controller whose root view this is (held weakly); it sets itself when it loads the view.
    std::shared_ptr<UIResponder> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<UIResponder>& controller) { viewController_ = controller; }

    // Geometry. Setting the frame of a transformed view keeps the transform and picks the centre
    // and the bounds size whose transformed box is the new frame.
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds);
    CGPoint center() const { return center_; }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return transform_; }
    void setTransform(const CGAffineTransform& transform);

    // The view hierarchy.
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    // The window at the root of this view's tree, or nullptr when the root is not a window.
    std::shared_ptr<UIWindow> window() const;
    // Adding a view that has another superview moves it; adding one already here moves it to the front.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    // True for the view itself and for any view below it.
    bool isDescendantOfView(const UIView* view) const;

    // Hooks around moves in the hierarchy; the base versions do nothing.
    virtual void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview);
    virtual void didMoveToSuperview();
    virtual void didMoveToWindow();

    // Appearance. alpha, hidden, clipsToBounds and backgroundColor are the layer's opacity,
    // hidden, masksToBounds and backgroundColor.
    std::shared_ptr<CALayer> layer() const;
    bool isHidden() const;
    void setHidden(bool hidden);
    CGFloat alpha() const;
    void setAlpha(CGFloat alpha);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    UIColorPtr backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const UIColorPtr& color);
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Kept for the screens that set it; the desktop has no colour inversion to exempt a view from.
    bool accessibilityIgnoresInvertColors() const { return accessibilityIgnoresInvertColors_; }
    void setAccessibilityIgnoresInvertColors(bool ignores) { accessibilityIgnoresInvertColors_ = ignores; }

    // Tags: viewWithTag answers the view itself or the first descendant, depth first, in subview order.
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    std::shared_ptr<UIView> viewWithTag(long tag);

    // Layout. A layout pass runs layoutSubviews on every view of the tree that needs it, parents
    // before children. The base layoutSubviews places the subviews that take their frame from
    // constraints, so overrides call it first. As on the platform, moving or resizing a subview
    // asks its superview for a new layout; the pass runs a view's layout again until it leaves its
    // subviews where they are (within a few rounds), so what one round places the next can size.
    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    // The natural size that constraints fall back on when they leave a dimension open.
    virtual CGSize intrinsicContentSize() const;
    void invalidateIntrinsicContentSize();

    // Constraints installed on this view (see NSLayoutConstraint::setActive).
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);

    // Hit testing and coordinates. A null view stands for the coordinate space of the tree's root
    // (the window's). Hit testing skips hidden views, views with alpha below 0.01 and views that
    // take no touches, and asks the subviews from the front-most back.
    virtual bool pointInside(CGPoint point, UIEvent* event);
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event);
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const;

    // Gesture recognisers: the view owns them; they watch the touches of the view and its subviews.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Drawing. drawRect runs during each rendering with the bounds, in a context made current with
    // UIGraphicsPushContext and clipped to the bounds; the base version draws nothing.
    virtual void drawRect(CGRect rect);
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the view and its subviews, scaled into rect, into the current context (after a layout
    // pass when asked to); false when there is no current context or nothing to draw.
    bool drawViewHierarchyInRect(CGRect rect, bool afterScreenUpdates);
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // Block animations. The block's changes to the model happen at once, so reads inside and
    // after it see the final values; the screen moves the centre, bounds, transform, alpha and
    // background colour of the views it changed from the old values to the new over the duration,
    // along the options' curve (ease-in-out by default), and the completion runs on the main
    // queue at the end (see UIViewAnimationEngine for replaced and nested animations).
    static void animateWithDuration(double duration, std::function<void()> animations);
    static void animateWithDuration(double duration, std::function<void()> animations,
                                    std::function<void(bool finished)> completion);
    static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                    std::function<void()> animations, std::function<void(bool finished)> completion);
    // Changes the view's subtree in the block at once, without animating its properties, and shows
    // the old picture of the view dissolving into the new one over the duration.
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                                   std::function<void()> animations, std::function<void(bool finished)> completion);
    // Runs the block with its changes shown at once, even inside an animation block.
    static void performWithoutAnimation(const std::function<void()>& actions);

    // "<ClassName: 0x...; frame = (x y; w h); ...>" as the platform prints a view.
    virtual std::string description() const;

protected:
    // The layerClass hook: the kind of layer that backs views of this class.
    virtual std::shared_ptr<CALayer> makeBackingLayer() const;

private:
    void layoutSubtree();
    void boundsSizeDidChange(CGSize oldSize);
    void resizeSubviewsWithOldSize(CGSize oldSize);
    void detachFromSuperview();
    void attach(const std::shared_ptr<UIView>& view, size_t index);
    void notifyWindowChange(const UIWindow* oldWindow);
    void dropConstraintsReaching(const UIView* subtree);
    const UIView* root() const;
    // From this view's bounds coordinates to its root's bounds coordinates.
    CGAffineTransform transformToRoot() const;
    // From the root's bounds coordinates to the coordinates the root itself is placed in.
    CGAffineTransform rootPlacement() const;
    CGAffineTransform transformToView(const UIView* view) const;

    CGPoint center_{};
    CGRect bounds_{};
    CGAffineTransform transform_ = CGAffineTransformIdentity;
    std::weak_ptr<UIView> superview_;
    std::weak_ptr<UIResponder> viewController_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    mutable std::shared_ptr<CALayer> layer_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    UIColorPtr backgroundColor_;
    UIViewContentMode contentMode_ = UIViewContentModeScaleToFill;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    long tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool accessibilityIgnoresInvertColors_ = false;
    bool autoresizesSubviews_ = true;
    bool translatesAutoresizingMask_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
};

// The transform from a view's bounds coordinates to its superview's, for the given placement
// (centre, bounds, transform); the renderer and the coordinate conversions share it.
CGAffineTransform UIViewPlacementTransform(CGPoint center, CGRect bounds, const CGAffineTransform& transform);
