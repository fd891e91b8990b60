#include "controls/TamblorStickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CALayer.h"

namespace {

// A new sticker's margin and the smallest side it may be scaled down to; a handle size given later
// replaces both, keeping the minimum at four margins.
constexpr long initialInset = 11;
constexpr long initialMinimumSize = 44;

// The rounded outline that marks a sticker whose handles are shown.
constexpr CGFloat outlineWidth = 1;
constexpr CGFloat outlineCornerRadius = 5;

constexpr double flipDuration = 0.3;

CGPoint middleOf(CGRect rect) { return CGPointMake(CGRectGetMidX(rect), CGRectGetMidY(rect)); }

}  // namespace

std::shared_ptr<TamblorStickerView> TamblorStickerView::initWithContentView(
    const std::shared_ptr<UIView>& contentView) {
    if (!contentView) return nullptr;
    auto sticker = std::make_shared<TamblorStickerView>();
    sticker->defaultInset_ = initialInset;
    sticker->defaultMinimumSize_ = initialMinimumSize;
    const CGSize contentSize = contentView->frame().size;
    sticker->setFrame(CGRectMake(0, 0, contentSize.width + 2 * initialInset, contentSize.height + 2 * initialInset));
    sticker->setBackgroundColor(UIColor::clearColor());
    sticker->addGestureRecognizer(sticker->moveGesture());
    sticker->addGestureRecognizer(sticker->tapGesture());

    sticker->contentView_ = contentView;
    contentView->setCenter(middleOf(sticker->bounds()));
    contentView->setUserInteractionEnabled(false);
    // The content follows the sticker's size while it is scaled; the handles keep to their corners.
    contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    contentView->layer()->setAllowsEdgeAntialiasing(true);
    sticker->addSubview(contentView);

    sticker->setPosition(StickerPositionTopLeft, StickerHandlerClose);
    sticker->addSubview(sticker->closeImageView());
    sticker->setPosition(StickerPositionBottomRight, StickerHandlerRotate);
    sticker->addSubview(sticker->rotateImageView());
    sticker->setPosition(StickerPositionBottomLeft, StickerHandlerFlip);
    sticker->addSubview(sticker->flipImageView());

    sticker->setShowEditingHandlers(true);
    sticker->setEnableClose(true);
    sticker->setEnableRotate(true);
    sticker->setEnableFlip(true);
    sticker->setMinimumSize(sticker->defaultMinimumSize_);
    sticker->setOutlineBorderColor(UIColor::blackColor());
    return sticker;
}

void TamblorStickerView::setShowEditingHandlers(bool showEditingHandlers) {
    showEditingHandlers_ = showEditingHandlers;
    _setEnableClose(showEditingHandlers && enableClose_);
    _setEnableRotate(showEditingHandlers && enableRotate_);
    _setEnableFlip(showEditingHandlers && enableFlip_);
    if (!contentView_) return;
    const auto layer = contentView_->layer();
    layer->setBorderWidth(showEditingHandlers ? outlineWidth : 0);
    if (showEditingHandlers) layer->setCornerRadius(outlineCornerRadius);
}

void TamblorStickerView::setEnableClose(bool enableClose) {
    enableClose_ = enableClose;
    if (showEditingHandlers_) _setEnableClose(enableClose);
}

void TamblorStickerView::setEnableRotate(bool enableRotate) {
    enableRotate_ = enableRotate;
    if (showEditingHandlers_) _setEnableRotate(enableRotate);
}

void TamblorStickerView::setEnableFlip(bool enableFlip) { enableFlip_ = enableFlip; }

void TamblorStickerView::_setEnableClose(bool enableClose) {
    closeImageView()->setHidden(!enableClose);
    closeImageView()->setUserInteractionEnabled(enableClose);
}

void TamblorStickerView::_setEnableRotate(bool enableRotate) {
    rotateImageView()->setHidden(!enableRotate);
    rotateImageView()->setUserInteractionEnabled(enableRotate);
}

void TamblorStickerView::_setEnableFlip(bool enableFlip) {
    flipImageView()->setHidden(!enableFlip);
    flipImageView()->setUserInteractionEnabled(enableFlip);
}

void TamblorStickerView::setMinimumSize(long minimumSize) { minimumSize_ = std::max(minimumSize, defaultMinimumSize_); }

void TamblorStickerView::setOutlineBorderColor(const UIColorPtr& outlineBorderColor) {
    outlineBorderColor_ = outlineBorderColor;
    if (contentView_)
        contentView_->layer()->setBorderColor(outlineBorderColor ? outlineBorderColor->CGColor() : nullptr);
}

void TamblorStickerView::setImage(const UIImagePtr& image, StickerHandler handler) {
    if (const auto handle = handleView(handler)) handle->setImage(image);
}

void TamblorStickerView::setPosition(StickerPosition position, StickerHandler handler) {
    const CGRect content = contentFrame();
    const auto handle = handleView(handler);
    if (!handle) return;
    const CGFloat left = CGRectGetMinX(content), right = CGRectGetMaxX(content);
    const CGFloat top = CGRectGetMinY(content), bottom = CGRectGetMaxY(content);
    switch (position) {
        case StickerPositionTopLeft:
            handle->setCenter(CGPointMake(left, top));
            handle->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin);
            break;
        case StickerPositionTopRight:
            handle->setCenter(CGPointMake(right, top));
            handle->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleBottomMargin);
            break;
        case StickerPositionBottomLeft:
            handle->setCenter(CGPointMake(left, bottom));
            handle->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleRightMargin);
            break;
        case StickerPositionBottomRight:
            handle->setCenter(CGPointMake(right, bottom));
            handle->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin);
            break;
    }
    handle->setTag(position);
}

void TamblorStickerView::setHandlerSize(long size) {
    if (size < 1) return;
    defaultInset_ = size / 2;
    defaultMinimumSize_ = 4 * defaultInset_;
    setMinimumSize(std::max(minimumSize_, defaultMinimumSize_));

    const CGPoint oldCenter = center();
    const CGAffineTransform oldTransform = transform();
    const CGFloat side = static_cast<CGFloat>(2 * defaultInset_);
    const CGSize contentSize = contentFrame().size;

    // The content leaves while the frame changes, so that it keeps its size instead of stretching
    // with the sticker; the frame is set untransformed so that it is the sticker's true size.
    if (contentView_) contentView_->removeFromSuperview();
    setTransform(CGAffineTransformIdentity);
    setFrame(CGRectMake(0, 0, contentSize.width + side, contentSize.height + side));
    if (contentView_) {
        contentView_->setCenter(middleOf(bounds()));
        addSubview(contentView_);
        sendSubviewToBack(contentView_);
    }
    for (const StickerHandler handler : {StickerHandlerClose, StickerHandlerRotate, StickerHandlerFlip}) {
        const auto handle = handleView(handler);
        handle->setFrame(CGRectMake(0, 0, side, side));
        setPosition(static_cast<StickerPosition>(handle->tag()), handler);
    }

    setCenter(oldCenter);
    setTransform(oldTransform);
}

std::shared_ptr<UIPanGestureRecognizer> TamblorStickerView::moveGesture() {
    if (!moveGesture_) {
        moveGesture_ = std::make_shared<UIPanGestureRecognizer>();
        moveGesture_->addTarget(self(), &TamblorStickerView::handleMoveGesture);
    }
    return moveGesture_;
}

std::shared_ptr<UIImageView> TamblorStickerView::rotateImageView() {
    if (!rotateImageView_) rotateImageView_ = makeHandleView(static_cast<CGFloat>(3 * defaultInset_), rotateGesture());
    return rotateImageView_;
}

std::shared_ptr<UIPanGestureRecognizer> TamblorStickerView::rotateGesture() {
    if (!rotateGesture_) {
        rotateGesture_ = std::make_shared<UIPanGestureRecognizer>();
        rotateGesture_->addTarget(self(), &TamblorStickerView::handleRotateGesture);
        rotateGesture_->setDelegate(self());
    }
    return rotateGesture_;
}

std::shared_ptr<UIImageView> TamblorStickerView::closeImageView() {
    if (!closeImageView_) closeImageView_ = makeHandleView(static_cast<CGFloat>(3 * defaultInset_), closeGesture());
    return closeImageView_;
}

std::shared_ptr<UITapGestureRecognizer> TamblorStickerView::closeGesture() {
    if (!closeGesture_) {
        closeGesture_ = std::make_shared<UITapGestureRecognizer>();
        closeGesture_->addTarget(self(), &TamblorStickerView::handleCloseGesture);
        closeGesture_->setDelegate(self());
    }
    return closeGesture_;
}

std::shared_ptr<UIImageView> TamblorStickerView::flipImageView() {
    if (!flipImageView_) flipImageView_ = makeHandleView(static_cast<CGFloat>(2 * defaultInset_), flipGesture());
    return flipImageView_;
}

std::shared_ptr<UITapGestureRecognizer> TamblorStickerView::flipGesture() {
    if (!flipGesture_) {
        flipGesture_ = std::make_shared<UITapGestureRecognizer>();
        flipGesture_->addTarget(self(), &TamblorStickerView::handleFlipGesture);
        flipGesture_->setDelegate(self());
    }
    return flipGesture_;
}

std::shared_ptr<UITapGestureRecognizer> TamblorStickerView::tapGesture() {
    if (!tapGesture_) {
        tapGesture_ = std::make_shared<UITapGestureRecognizer>();
        tapGesture_->addTarget(self(), &TamblorStickerView::handleTapGesture);
    }
    return tapGesture_;
}

void TamblorStickerView::handleMoveGesture(const std::shared_ptr<UIPanGestureRecognizer>& recognizer) {
    const CGPoint touch = recognizer->locationInView(superview());
    switch (recognizer->state()) {
        case UIGestureRecognizerStateBegan:
            beginningPoint_ = touch;
            beginningCenter_ = center();
            notify(&TamblorStickerViewDelegate::stickerViewDidBeginMoving);
            break;
        case UIGestureRecognizerStateChanged:
        case UIGestureRecognizerStateEnded:
            setCenter(CGPointMake(beginningCenter_.x + touch.x - beginningPoint_.x,
                                  beginningCenter_.y + touch.y - beginningPoint_.y));
            notify(recognizer->state() == UIGestureRecognizerStateChanged
                       ? &TamblorStickerViewDelegate::stickerViewDidChangeMoving
                       : &TamblorStickerViewDelegate::stickerViewDidEndMoving);
            break;
        default:
            break;
    }
}

void TamblorStickerView::handleRotateGesture(const std::shared_ptr<UIPanGestureRecognizer>& recognizer) {
    const CGPoint touch = recognizer->locationInView(superview());
    const CGPoint middle = center();
    const CGFloat dx = touch.x - middle.x, dy = touch.y - middle.y;
    const float angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx));
    const CGFloat distance = std::sqrt(dx * dx + dy * dy);
    switch (recognizer->state()) {
        case UIGestureRecognizerStateBegan: {
            // A turn that starts on the centre has no distance to scale against; a zero starting
            // distance marks it, and the whole gesture is ignored.
            initialDistance_ = distance;
            if (initialDistance_ == 0) return;
            const CGAffineTransform turned = transform();
            deltaAngle_ = angle - std::atan2(turned.b, turned.a);
            initialBounds_ = bounds();
            notify(&TamblorStickerViewDelegate::stickerViewDidBeginRotating);
            break;
        }
        case UIGestureRecognizerStateChanged: {
            if (initialDistance_ == 0) return;
            setTransform(CGAffineTransformMakeRotation(static_cast<float>(angle - deltaAngle_)));
            const CGFloat shorterSide = std::min(initialBounds_.size.width, initialBounds_.size.height);
            const CGFloat floor = static_cast<CGFloat>(minimumSize_) / shorterSide;
            const CGFloat scale = std::max(distance / initialDistance_, floor);
            setBounds(CGRectMake(initialBounds_.origin.x, initialBounds_.origin.y, initialBounds_.size.width * scale,
                                 initialBounds_.size.height * scale));
            setNeedsDisplay();
            notify(&TamblorStickerViewDelegate::stickerViewDidChangeRotating);
            break;
        }
        case UIGestureRecognizerStateEnded:
            if (initialDistance_ == 0) return;
            notify(&TamblorStickerViewDelegate::stickerViewDidEndRotating);
            break;
        default:
            break;
    }
}

void TamblorStickerView::handleCloseGesture(const std::shared_ptr<UITapGestureRecognizer>&) {
    notify(&TamblorStickerViewDelegate::stickerViewDidClose);
    removeFromSuperview();
}

void TamblorStickerView::handleFlipGesture(const std::shared_ptr<UITapGestureRecognizer>&) {
    const auto content = contentView_;
    if (!content) return;
    UIView::animateWithDuration(
        flipDuration, [content] { content->setTransform(CGAffineTransformScale(content->transform(), -1, 1)); });
}

void TamblorStickerView::handleTapGesture(const std::shared_ptr<UITapGestureRecognizer>&) {
    notify(&TamblorStickerViewDelegate::stickerViewDidTap);
}

bool TamblorStickerView::gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer&,
                                                                                    UIGestureRecognizer&) {
    return true;
}

std::shared_ptr<TamblorStickerView> TamblorStickerView::self() {
    return std::static_pointer_cast<TamblorStickerView>(shared_from_this());
}

void TamblorStickerView::notify(Notification notification) {
    if (const auto delegate = this->delegate()) (delegate.get()->*notification)(self());
}

std::shared_ptr<UIImageView> TamblorStickerView::makeHandleView(
    CGFloat side, const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto handle = std::make_shared<UIImageView>(CGRectMake(0, 0, side, side));
    handle->setContentMode(UIViewContentModeScaleAspectFit);
    handle->setBackgroundColor(UIColor::clearColor());
    handle->setUserInteractionEnabled(true);
    handle->addGestureRecognizer(recognizer);
    return handle;
}

std::shared_ptr<UIImageView> TamblorStickerView::handleView(StickerHandler handler) {
    switch (handler) {
        case StickerHandlerClose:
            return closeImageView();
        case StickerHandlerRotate:
            return rotateImageView();
        case StickerHandlerFlip:
            return flipImageView();
    }
    return nullptr;
}

CGRect TamblorStickerView::contentFrame() const { return contentView_ ? contentView_->frame() : CGRectZero; }
