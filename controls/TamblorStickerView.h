#pragma once

#include <memory>

#include "controls/StickerHandler.h"
#include "controls/StickerPosition.h"
#include "controls/TamblorStickerViewDelegate.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIView.h"

// A transparent frame around any content view that the user drags to move, turns and scales with
// a corner handle, mirrors with a second handle and removes with a third. The frame is wider than
// the content by the same margin on every side, and each handle is centred on a corner of the
// content. While the handles are shown, the content carries a thin rounded outline. The view
// reports what happens through its optional delegate; the owner decides which handles are
// enabled, what they show and how large they are.
//
// A sticker made with the plain constructor stays a bare view: no content, no handles, no
// recognisers. initWithContentView builds a working one.
class TamblorStickerView : public UIView, public UIGestureRecognizerDelegate {
public:
    TamblorStickerView() = default;

    // A sticker around the content, with its close and rotate handles shown, or nullptr when there
    // is no content. The flip handle is enabled but stays hidden until the next show, because the
    // handles are shown before the enable flags are set and enabling the flip only stores the flag.
    static std::shared_ptr<TamblorStickerView> initWithContentView(const std::shared_ptr<UIView>& contentView);

    std::shared_ptr<TamblorStickerViewDelegate> delegate() const { return delegate_.lock(); }
    // The delegate is weak: the owner usually holds the sticker.
    void setDelegate(const std::shared_ptr<TamblorStickerViewDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }

    bool showEditingHandlers() const { return showEditingHandlers_; }
    // Showing applies the three enable flags to their handles; hiding hides every handle and keeps
    // the flags for the next show.
    void setShowEditingHandlers(bool showEditingHandlers);

    bool enableClose() const { return enableClose_; }
    void setEnableClose(bool enableClose);
    bool enableRotate() const { return enableRotate_; }
    void setEnableRotate(bool enableRotate);
    bool enableFlip() const { return enableFlip_; }
    // Only stores the flag: the flip handle follows it at the next show.
    void setEnableFlip(bool enableFlip);

    long minimumSize() const { return minimumSize_; }
    // Never below the floor that the handle size sets.
    void setMinimumSize(long minimumSize);

    UIColorPtr outlineBorderColor() const { return outlineBorderColor_; }
    // Colours the content's outline at once; whether the outline shows depends on the handles.
    void setOutlineBorderColor(const UIColorPtr& outlineBorderColor);

    // Handle kinds other than close, rotate and flip are ignored.
    void setImage(const UIImagePtr& image, StickerHandler handler);
    void setPosition(StickerPosition position, StickerHandler handler);
    // Makes all three handles squares of the size (rounded down to an even number of points) and
    // refits the frame around the content with half that size as the margin, keeping the centre,
    // the transform and the content's size. Sizes below 1 are ignored.
    void setHandlerSize(long size);

    // Made on first read, then kept.
    std::shared_ptr<UIPanGestureRecognizer> moveGesture();
    std::shared_ptr<UIImageView> rotateImageView();
    std::shared_ptr<UIPanGestureRecognizer> rotateGesture();
    std::shared_ptr<UIImageView> closeImageView();
    std::shared_ptr<UITapGestureRecognizer> closeGesture();
    std::shared_ptr<UIImageView> flipImageView();
    std::shared_ptr<UITapGestureRecognizer> flipGesture();
    std::shared_ptr<UITapGestureRecognizer> tapGesture();

    void handleMoveGesture(const std::shared_ptr<UIPanGestureRecognizer>& recognizer);
    void handleRotateGesture(const std::shared_ptr<UIPanGestureRecognizer>& recognizer);
    void handleCloseGesture(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
    void handleFlipGesture(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
    void handleTapGesture(const std::shared_ptr<UITapGestureRecognizer>& recognizer);

    // The handle recognisers have the sticker as their delegate, and every other recogniser that
    // sees their touches waits for them to fail: a drag on the rotate handle turns the sticker
    // without moving it, and a tap on the close handle is no tap on the sticker.
    bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer&,
                                                                    UIGestureRecognizer&) override;

private:
    using Notification = void (TamblorStickerViewDelegate::*)(const std::shared_ptr<TamblorStickerView>&);

    std::shared_ptr<TamblorStickerView> self();
    void notify(Notification notification);
    std::shared_ptr<UIImageView> makeHandleView(CGFloat side, const std::shared_ptr<UIGestureRecognizer>& recognizer);
    std::shared_ptr<UIImageView> handleView(StickerHandler handler);
    CGRect contentFrame() const;

    void _setEnableClose(bool enableClose);
    void _setEnableRotate(bool enableRotate);
    void _setEnableFlip(bool enableFlip);

    long defaultInset_ = 0;
    long defaultMinimumSize_ = 0;
    CGPoint beginningPoint_{};
    CGPoint beginningCenter_{};
    CGRect initialBounds_{};
    CGFloat initialDistance_ = 0;
    CGFloat deltaAngle_ = 0;
    bool enableClose_ = false;
    bool enableRotate_ = false;
    bool enableFlip_ = false;
    bool showEditingHandlers_ = false;
    std::weak_ptr<TamblorStickerViewDelegate> delegate_;
    std::shared_ptr<UIView> contentView_;
    long minimumSize_ = 0;
    UIColorPtr outlineBorderColor_;
    std::shared_ptr<UIPanGestureRecognizer> moveGesture_;
    std::shared_ptr<UIImageView> rotateImageView_;
    std::shared_ptr<UIPanGestureRecognizer> rotateGesture_;
    std::shared_ptr<UIImageView> closeImageView_;
    std::shared_ptr<UITapGestureRecognizer> closeGesture_;
    std::shared_ptr<UIImageView> flipImageView_;
    std::shared_ptr<UITapGestureRecognizer> flipGesture_;
    std::shared_ptr<UITapGestureRecognizer> tapGesture_;
};
