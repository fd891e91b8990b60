#include "platform/uikit/UIView.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/private/UIViewAnimationRegistry.h"
#include "platform/uikit/private/UIViewConstraintLayout.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"

namespace {


CGRect unrotatedFrame(CGPoint center, CGSize size) {
    return CGRectMake(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height);
}

// Distributes the change of one axis of the superview among the flexible parts of the subview's
// margin, length and margin, in proportion to their current lengths, as the platform does.
void resizeAxis(CGFloat& origin, CGFloat& length, CGFloat oldExtent, CGFloat newExtent, bool flexibleLeading,
                bool flexibleLength, bool flexibleTrailing) {
    const CGFloat delta = newExtent - oldExtent;
    if (delta == 0 || !(flexibleLeading || flexibleLength || flexibleTrailing)) return;
    const CGFloat leading = origin;
    const CGFloat trailing = oldExtent - origin - length;
    CGFloat total = 0;
    int flexibleParts = 0;
    if (flexibleLeading) total += leading, ++flexibleParts;
    if (flexibleLength) total += length, ++flexibleParts;
    if (flexibleTrailing) total += trailing, ++flexibleParts;
    auto share = [&](CGFloat part) { return total != 0 ? delta * part / total : delta / flexibleParts; };
    if (flexibleLeading) origin += share(leading);
    if (flexibleLength) length += share(length);
}

}  // namespace

CGAffineTransform UIViewPlacementTransform(CGPoint center, CGRect bounds, const CGAffineTransform& transform) {
    const CGAffineTransform toCentre = CGAffineTransformMakeTranslation(-CGRectGetMidX(bounds), -CGRectGetMidY(bounds));
    return CGAffineTransformConcat(CGAffineTransformConcat(toCentre, transform),
                                   CGAffineTransformMakeTranslation(center.x, center.y));
}

UIView::UIView() { UIViewAnimationRegistry::add(this); }

UIView::UIView(CGRect frame) {
    UIViewAnimationRegistry::add(this);
    setFrame(frame);
}

UIView::~UIView() {
    UIViewAnimationRegistry::remove(this);
    if (layer_) layer_->view_ = nullptr;
}

// Geometry

CGRect UIView::frame() const {
    const CGRect rect = unrotatedFrame(center_, bounds_.size);
    if (CGAffineTransformIsIdentity(transform_)) return rect;
    return CGRectApplyAffineTransform({{}, bounds_.size},
                                      UIViewPlacementTransform(center_, {{}, bounds_.size}, transform_));
}

void UIView::setFrame(CGRect frame) {
    frame = CGRectStandardize(frame);
    CGSize size = frame.size;
    if (!CGAffineTransformIsIdentity(transform_)) {
        // The transformed box of a w x h rectangle is (|a| w + |c| h) x (|b| w + |d| h); solve for w, h.
        const CGFloat a = std::fabs(transform_.a), b = std::fabs(transform_.b);
        const CGFloat c = std::fabs(transform_.c), d = std::fabs(transform_.d);
        const CGFloat determinant = a * d - b * c;
        if (std::fabs(determinant) > 1e-12) {
            size = {(d * frame.size.width - c * frame.size.height) / determinant,
                    (a * frame.size.height - b * frame.size.width) / determinant};
        } else {
            size = bounds_.size;
        }
    }
    setCenter({CGRectGetMidX(frame), CGRectGetMidY(frame)});
    setBounds({bounds_.origin, size});
}

void UIView::setBounds(CGRect bounds) {
    const CGSize oldSize = bounds_.size;
    const bool originChanged = bounds.origin != bounds_.origin;
    bounds_ = bounds;
    if (oldSize != bounds.size) {
        boundsSizeDidChange(oldSize);
        if (auto parent = superview()) parent->setNeedsLayout();
    } else if (originChanged) {
        setNeedsLayout();
    }
}

void UIView::setCenter(CGPoint center) {
    if (center == center_) return;
    center_ = center;
    if (auto parent = superview()) parent->setNeedsLayout();
}

void UIView::setTransform(const CGAffineTransform& transform) { transform_ = transform; }

void UIView::boundsSizeDidChange(CGSize oldSize) {
    setNeedsLayout();
    setNeedsDisplay();
    if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
}

void UIView::resizeSubviewsWithOldSize(CGSize oldSize) {
    for (const auto& subview : subviews_) {
        const unsigned mask = subview->autoresizingMask_;
        if (mask == UIViewAutoresizingNone || !subview->translatesAutoresizingMask_) continue;
        CGRect frame = subview->frame();
        resizeAxis(frame.origin.x, frame.size.width, oldSize.width, bounds_.size.width,
                   mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
                   mask & UIViewAutoresizingFlexibleRightMargin);
        resizeAxis(frame.origin.y, frame.size.height, oldSize.height, bounds_.size.height,
                   mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
                   mask & UIViewAutoresizingFlexibleBottomMargin);
        subview->setFrame(frame);
    }
}

// Hierarchy

const UIView* UIView::root() const {
    const UIView* view = this;
    for (auto parent = view->superview(); parent; parent = parent->superview()) view = parent.get();
    return view;
}

std::shared_ptr<UIResponder> UIView::nextResponder() const {
    if (auto controller = viewController_.lock()) return controller;
    return superview();
}

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* top = root();
    if (!dynamic_cast<const UIWindow*>(top)) return nullptr;
    return std::static_pointer_cast<UIWindow>(std::const_pointer_cast<UIView>(top->shared_from_this()));
}

bool UIView::isDescendantOfView(const UIView* view) const {
    if (!view) return false;
    for (const UIView* current = this; current;) {
        if (current == view) return true;
        auto parent = current->superview_.lock();
        current = parent.get();
    }
    return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t index) {
    if (!view) return;
    if (isDescendantOfView(view.get())) fatalError("Can't add a view as a subview of itself or of one of its subviews");
    attach(view, index);
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (found == subviews_.end() || view == sibling) return addSubview(view);
    const size_t siblingIndex = static_cast<size_t>(found - subviews_.begin());
    const bool movingDown =
        view && view->superview_.lock().get() == this && std::find(subviews_.begin(), found, view) != found;
    insertSubview(view, movingDown ? siblingIndex : siblingIndex + 1);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (found == subviews_.end() || view == sibling) return addSubview(view);
    const size_t siblingIndex = static_cast<size_t>(found - subviews_.begin());
    const bool movingDown =
        view && view->superview_.lock().get() == this && std::find(subviews_.begin(), found, view) != found;
    insertSubview(view, movingDown ? siblingIndex - 1 : siblingIndex);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    auto found = std::find(subviews_.begin(), subviews_.end(), view);
    if (found == subviews_.end()) return;
    std::rotate(found, found + 1, subviews_.end());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    auto found = std::find(subviews_.begin(), subviews_.end(), view);
    if (found == subviews_.end()) return;
    std::rotate(subviews_.begin(), found, found + 1);
}

// A view inserted into its own superview only changes its place; one coming from elsewhere is
// told about the move before and after, and its subtree about a change of window.
void UIView::attach(const std::shared_ptr<UIView>& view, size_t index) {
    auto oldSuperview = view->superview_.lock();
    if (oldSuperview.get() == this) {
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(found);
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
        return;
    }
    const auto oldWindow = view->window();
    auto self = shared_from_this();
    view->willMoveToSuperview(self);
    if (oldSuperview) view->detachFromSuperview();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = self;
    view->setNeedsLayout();
    setNeedsLayout();
    view->didMoveToSuperview();
    view->notifyWindowChange(oldWindow.get());
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto self = shared_from_this();
    const auto oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    notifyWindowChange(oldWindow.get());
}

void UIView::detachFromSuperview() {
    auto parent = superview_.lock();
    for (auto ancestor = parent; ancestor; ancestor = ancestor->superview()) ancestor->dropConstraintsReaching(this);
    auto& siblings = parent->subviews_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), shared_from_this()));
    superview_.reset();
    parent->setNeedsLayout();
}

// Constraints installed above a view that leaves refer to views no longer below their holder;
// the platform drops them, and so do we.
void UIView::dropConstraintsReaching(const UIView* subtree) {
    std::erase_if(constraints_, [subtree](const std::shared_ptr<NSLayoutConstraint>& constraint) {
        auto first = constraint->firstItem();
        auto second = constraint->secondItem();
        const bool reaches =
            (first && first->isDescendantOfView(subtree)) || (second && second->isDescendantOfView(subtree));
        if (reaches) constraint->forgetContainer();
        return reaches;
    });
}

void UIView::notifyWindowChange(const UIWindow* oldWindow) {
    if (window().get() == oldWindow) return;
    didMoveToWindow();
    const auto children = subviews_;
    for (const auto& child : children) child->notifyWindowChange(oldWindow);
}

void UIView::willMoveToSuperview(const std::shared_ptr<UIView>&) {}
void UIView::didMoveToSuperview() {}
void UIView::didMoveToWindow() {}

// Appearance

std::shared_ptr<CALayer> UIView::layer() const {
    if (!layer_) {
        layer_ = makeBackingLayer();
        layer_->view_ = const_cast<UIView*>(this);
    }
    return layer_;
}

std::shared_ptr<CALayer> UIView::makeBackingLayer() const { return std::make_shared<CALayer>(); }

bool UIView::isHidden() const { return layer()->isHidden(); }
void UIView::setHidden(bool hidden) { layer()->setHidden(hidden); }
CGFloat UIView::alpha() const { return layer()->opacity(); }
void UIView::setAlpha(CGFloat alpha) { layer()->setOpacity(static_cast<float>(alpha)); }
bool UIView::clipsToBounds() const { return layer()->masksToBounds(); }
void UIView::setClipsToBounds(bool clips) { layer()->setMasksToBounds(clips); }

void UIView::setBackgroundColor(const UIColorPtr& color) {
    backgroundColor_ = color;
    layer()->setBackgroundColor(color ? color->CGColor() : nullptr);
}

void UIView::setContentMode(UIViewContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    if (tag_ == tag) return shared_from_this();
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// Layout

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizingMask_ = translates;
    if (auto parent = superview()) parent->setNeedsLayout();
}

void UIView::layoutSubviews() { UIViewConstraintLayout::placeConstrainedSubviews(*this); }

void UIView::setNeedsLayout() { needsLayout_ = true; }

void UIView::layoutIfNeeded() {
    // Layout runs from the highest ancestor that needs it, so a superview's layout (which may
    // move this view) happens before this view's own.
    UIView* start = this;
    for (auto parent = superview(); parent; parent = parent->superview()) {
        if (parent->needsLayout_) start = parent.get();
    }
    start->layoutSubtree();
}

void UIView::layoutSubtree() {
    auto self = shared_from_this();
    // A layout that keeps moving its subviews never settles; the rounds it did not get wait for
    // the next pass rather than hold up the run loop.
    constexpr int roundsPerPass = 8;
    for (int round = 0; needsLayout_ && round < roundsPerPass; ++round) {
        needsLayout_ = false;
        layoutSubviews();
    }
    const auto children = subviews_;
    for (const auto& child : children) child->layoutSubtree();
}

CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    const CGSize size = sizeThatFits(bounds_.size);
    if (CGAffineTransformIsIdentity(transform_)) {
        setFrame({frame().origin, size});
    } else {
        setBounds({bounds_.origin, size});
    }
}

CGSize UIView::intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

void UIView::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    if (auto parent = superview()) parent->setNeedsLayout();
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint) return;
    constraint->setActive(false);
    constraints_.push_back(constraint);
    constraint->installOn(*this);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    auto found = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (found == constraints_.end()) return;
    constraints_.erase(found);
    constraint->forgetContainer();
    constraint->requestLayout();
}

// Hit testing and coordinates

bool UIView::pointInside(CGPoint point, UIEvent*) { return CGRectContainsPoint(bounds_, point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event) {
    if (!userInteractionEnabled_ || isHidden() || alpha() < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    const auto children = subviews_;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const CGAffineTransform toChild = CGAffineTransformInvert(
            UIViewPlacementTransform((*child)->center_, (*child)->bounds_, (*child)->transform_));
        if (auto hit = (*child)->hitTest(CGPointApplyAffineTransform(point, toChild), event)) return hit;
    }
    return shared_from_this();
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto previous = recognizer->view(); previous && previous.get() != this)
        previous->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(recognizer);
    recognizer->setView(shared_from_this());
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (found == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(found);
    recognizer->setView(nullptr);
}

CGAffineTransform UIView::transformToRoot() const {
    CGAffineTransform result = CGAffineTransformIdentity;
    const UIView* view = this;
    for (auto parent = superview(); parent; parent = parent->superview()) {
        result =
            CGAffineTransformConcat(result, UIViewPlacementTransform(view->center_, view->bounds_, view->transform_));
        view = parent.get();
    }
    return result;
}

CGAffineTransform UIView::rootPlacement() const {
    const UIView* top = root();
    return UIViewPlacementTransform(top->center_, top->bounds_, top->transform_);
}

// Views of different trees meet in the space their roots are placed in (the screen, for windows).
CGAffineTransform UIView::transformToView(const UIView* view) const {
    const CGAffineTransform up = transformToRoot();
    if (!view) return up;
    if (view->root() == root()) return CGAffineTransformConcat(up, CGAffineTransformInvert(view->transformToRoot()));
    const CGAffineTransform toScreen = CGAffineTransformConcat(up, rootPlacement());
    const CGAffineTransform fromScreen = CGAffineTransformConcat(view->transformToRoot(), view->rootPlacement());
    return CGAffineTransformConcat(toScreen, CGAffineTransformInvert(fromScreen));
}

CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    return CGPointApplyAffineTransform(point, transformToView(view.get()));
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    if (!view) return CGPointApplyAffineTransform(point, CGAffineTransformInvert(transformToRoot()));
    return view->convertPointToView(point, std::const_pointer_cast<UIView>(shared_from_this()));
}

CGRect UIView::convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    return CGRectApplyAffineTransform(rect, transformToView(view.get()));
}

CGRect UIView::convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    if (!view) return CGRectApplyAffineTransform(rect, CGAffineTransformInvert(transformToRoot()));
    return view->convertRectToView(rect, std::const_pointer_cast<UIView>(shared_from_this()));
}

// Drawing

void UIView::drawRect(CGRect) {}

void UIView::setNeedsDisplay() { needsDisplay_ = true; }

bool UIView::drawViewHierarchyInRect(CGRect rect, bool afterScreenUpdates) {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || CGRectIsEmpty(bounds_) || CGRectIsEmpty(rect)) return false;
    if (afterScreenUpdates) layoutIfNeeded();
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, rect.origin.x, rect.origin.y);
    CGContextScaleCTM(context, rect.size.width / bounds_.size.width, rect.size.height / bounds_.size.height);
    UIViewRenderer::renderInOwnBounds(context, *this);
    CGContextRestoreGState(context);
    return true;
}

std::string UIView::description() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    const std::string className = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    const CGRect rect = frame();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    std::string text = NSStringWithFormat("<%s: %s; frame = (%g %g; %g %g)", className, address, rect.origin.x,
                                          rect.origin.y, rect.size.width, rect.size.height);
    if (!CGAffineTransformIsIdentity(transform_)) {
        text += NSStringWithFormat("; transform = [%g, %g, %g, %g, %g, %g]", transform_.a, transform_.b, transform_.c,
                                   transform_.d, transform_.tx, transform_.ty);
    }
    if (clipsToBounds()) text += "; clipsToBounds = YES";
    if (isHidden()) text += "; hidden = YES";
    if (alpha() != 1) text += NSStringWithFormat("; alpha = %g", alpha());
    if (!userInteractionEnabled_) text += "; userInteractionEnabled = NO";
    if (tag_ != 0) text += NSStringWithFormat("; tag = %ld", tag_);
    return text + ">";
}
