#include "platform/uikit/CALayer.h"

#include "platform/uikit/UIView.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/private/LayerShapeMask.h"

CGRect CALayer::bounds() const { return view_ ? view_->bounds() : CGRectZero; }

CGPoint CALayer::position() const { return view_ ? view_->center() : CGPointZero; }

CGAffineTransform CALayer::affineTransform() const { return view_ ? view_->transform() : CGAffineTransformIdentity; }

CGRect CALayer::frame() const { return view_ ? view_->frame() : CGRectZero; }

CALayerPresentation CALayer::presentation() const {
    CALayerPresentation values{position(), bounds(), affineTransform(), opacity_, backgroundColor_, {}};
    if (presentationModifier_) presentationModifier_(values);
    return values;
}

void CALayer::removeAllAnimations() { UIViewAnimationEngine::shared().removeAllAnimations(*this); }

void CALayer::setNeedsDisplay() {
    if (view_) view_->setNeedsDisplay();
}

void CALayer::renderInContext(const CGContextRef& context) {
    if (view_) UIViewRenderer::renderInOwnBounds(context, *view_);
}

void CALayer::drawInContext(const CGContextRef&) {}

LayerShapeMasks& CALayer::shapeMasks() const {
    if (!shapeMasks_) shapeMasks_ = std::make_shared<LayerShapeMasks>();
    return *shapeMasks_;
}
