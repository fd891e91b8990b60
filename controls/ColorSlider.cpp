#include "controls/ColorSlider.h"

#include <algorithm>

#include "controls/ClosedRange.h"
#include "platform/foundation/FatalError.h"
#include "platform/uikit/UITouch.h"

std::shared_ptr<ColorSlider> ColorSlider::create(Orientation orientation,
                                                 std::shared_ptr<ColorSliderPreviewing> previewView) {
    auto slider = std::make_shared<ColorSlider>(ConstructionKey(), orientation, std::move(previewView));
    slider->addSubview(slider->gradientView_);
    if (slider->previewView_) {
        slider->previewView_->setUserInteractionEnabled(false);
        slider->addSubview(slider->previewView_);
    }
    return slider;
}

std::shared_ptr<ColorSlider> ColorSlider::create(Orientation orientation, DefaultPreviewView::Side defaultPreviewSide) {
    return create(orientation, DefaultPreviewView::create(defaultPreviewSide));
}

ColorSlider::ColorSlider(ConstructionKey, Orientation orientation, std::shared_ptr<ColorSliderPreviewing> previewView)
    : gradientView_(std::make_shared<GradientView>(orientation)),
      previewView_(std::move(previewView)),
      orientation_(orientation),
      internalColor_(0, gradientView_->saturation(), 1) {}

ColorSlider::ColorSlider(NSCoder&) : orientation_(Orientation::horizontal), internalColor_(0, 1, 1) {
    fatalError("init(coder:) and storyboards are unsupported, use init(orientation:) instead.");
}

UIColorPtr ColorSlider::color() const { return UIColorWithHSBColor(internalColor_); }

void ColorSlider::setColor(const UIColorPtr& color) {
    internalColor_ = HSBColor(color);
    if (previewView_) {
        previewView_->setPreviewColor(this->color());
        previewView_->setPreviewState(PreviewState::inactive);
    }
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void ColorSlider::centerPreview(CGPoint at) {
    if (!previewView_) return;
    // A negative extent would make an inverted range; such bounds are treated as having none.
    const CGRect bounds = this->bounds();
    if (orientation_ == Orientation::horizontal) {
        const ClosedRange<CGFloat> track{0, std::max<CGFloat>(bounds.size.width, 0)};
        previewView_->setCenter({track.clamp(at.x), CGRectGetMidY(bounds)});
    } else {
        const ClosedRange<CGFloat> track{0, std::max<CGFloat>(bounds.size.height, 0)};
        previewView_->setCenter({CGRectGetMidX(bounds), track.clamp(at.y)});
    }
}

void ColorSlider::updateColor(const UITouch& from, bool inside) {
    internalColor_ = gradientView_->colorFromTouch(from, inside, internalColor_);
    if (previewView_) previewView_->setPreviewColor(color());
}

void ColorSlider::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect bounds = this->bounds();
    gradientView_->setFrame(bounds);
    if (!previewView_) return;
    const CGPoint center = previewView_->center();
    const bool onMiddleLine = orientation_ == Orientation::horizontal ? center.y == CGRectGetMidY(bounds)
                                                                      : center.x == CGRectGetMidX(bounds);
    if (!onMiddleLine) {
        if (internalColor_.hue == 0) {
            centerPreview(CGPointZero);
        } else {
            const CGFloat position = gradientView_->positionForColor(internalColor_);
            centerPreview({position * bounds.size.width, position * bounds.size.height});
        }
    } else if (autoresizesSubviews()) {
        const CGSize size = orientation_ == Orientation::horizontal ? CGSizeMake(25, bounds.size.height + 10)
                                                                    : CGSizeMake(bounds.size.width + 10, 25);
        previewView_->setBounds({previewView_->bounds().origin, size});
    }
}

void ColorSlider::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    holdingTouchDown_ = true;
    UIControl::touchesBegan(touches, event);
    holdingTouchDown_ = false;
}

void ColorSlider::sendActionsForControlEvents(UIControlEvents events) {
    if (holdingTouchDown_) events &= ~UIControlEvents(UIControlEventTouchDown);
    if (events != 0) UIControl::sendActionsForControlEvents(events);
}

bool ColorSlider::beginTrackingWithTouch(UITouch& touch, UIEvent* event) {
    UIControl::beginTrackingWithTouch(touch, event);
    updateColor(touch, true);
    centerPreview(touch.locationInView(shared_from_this()));
    if (previewView_) previewView_->setPreviewState(PreviewState::active);
    holdingTouchDown_ = false;
    sendActionsForControlEvents(UIControlEventTouchDown);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

// Once the finger has left, the bubble stays fixed for the rest of the touch; coming back inside
// moves it again without making it active again.
bool ColorSlider::continueTrackingWithTouch(UITouch& touch, UIEvent* event) {
    UIControl::continueTrackingWithTouch(touch, event);
    const bool inside = isTouchInside();
    updateColor(touch, inside);
    if (inside) {
        centerPreview(touch.locationInView(shared_from_this()));
    } else if (previewView_) {
        previewView_->setPreviewState(PreviewState::activeFixed);
    }
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void ColorSlider::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    UIControl::endTrackingWithTouch(touch, event);
    if (!touch) return;
    updateColor(*touch, isTouchInside());
    if (previewView_) previewView_->setPreviewState(PreviewState::inactive);
}

std::shared_ptr<UIView> ColorSlider::hitTest(CGPoint point, UIEvent* event) {
    // A slider that takes no touches must not catch them in its grown area either.
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || !isEnabled()) {
        return UIControl::hitTest(point, event);
    }
    const CGRect bounds = this->bounds();
    const CGFloat dx = std::min<CGFloat>(bounds.size.width - 44, -20);
    const CGFloat dy = std::min<CGFloat>(bounds.size.height - 44, -20);
    if (!CGRectContainsPoint(CGRectInset(bounds, dx / 2, dy / 2), point)) return UIControl::hitTest(point, event);
    const auto self = shared_from_this();
    const auto children = subviews();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (auto hit = (*child)->hitTest((*child)->convertPointFromView(point, self), event)) return hit;
    }
    return self;
}
