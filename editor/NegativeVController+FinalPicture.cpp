#include "editor/NegativeVController.h"

#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIStoryboard.h"
#include "share/ShareViewController.h"

void NegativeVController::saveAction(const std::shared_ptr<UIButton>& sender) {
    const auto board = storyboard();
    const auto share = std::dynamic_pointer_cast<ShareViewController>(
        board ? board->instantiateViewControllerWithIdentifier("ShareViewController") : nullptr);
    if (!share) return;
    // Without both layers there is no honest picture to share; the edit stays as it is and the
    // log already says that a layer could not be scaled.
    const auto finalImage = blendfinalImage();
    if (!finalImage) return;
    share->setFinalImage(finalImage);
    share->setModalPresentationStyle(UIModalPresentationCurrentContext);
    presentViewController(share, true);
    applyBarSelection(sender);
}

UIImagePtr NegativeVController::blendfinalImage() {
    const CGSize size = imgaeRect().size;
    const auto rear = imageByScalingAndCroppingForSize(rearimgView_ ? rearimgView_->image() : nullptr, size);
    const auto front = imageByScalingAndCroppingForSize(frontimgView_ ? frontimgView_->image() : nullptr, size);
    if (!rear || !front) return nullptr;

    UIGraphicsBeginImageContextWithOptions(rear->size(), false, 0);
    const CGRect whole = CGRectMake(0, 0, rear->size().width, rear->size().height);
    rear->drawInRect(whole);
    front->drawInRect(whole, kCGBlendModeNormal, 1.0);
    auto blended = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return blended;
}

UIImagePtr NegativeVController::imageByScalingAndCroppingForSize(const UIImagePtr& image, CGSize targetSize) {
    const CGSize size = image ? image->size() : CGSizeZero;
    CGRect drawing = CGRectMake(0, 0, targetSize.width, targetSize.height);
    if (size.width != targetSize.width || size.height != targetSize.height) {
        const CGFloat widthFactor = targetSize.width / size.width;
        const CGFloat heightFactor = targetSize.height / size.height;
        const CGFloat factor = widthFactor > heightFactor ? widthFactor : heightFactor;
        drawing.size = CGSizeMake(size.width * factor, size.height * factor);
        if (widthFactor > heightFactor) {
            drawing.origin.y = (targetSize.height - drawing.size.height) * 0.5;
        } else if (widthFactor < heightFactor) {
            drawing.origin.x = (targetSize.width - drawing.size.width) * 0.5;
        }
    }

    // An empty target makes no context of its own; taking the current one then would steal the
    // picture of whatever context the caller has open. Its begin still holds a place on the
    // stack, so it is ended all the same.
    const auto outer = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(targetSize, false, 0);
    if (UIGraphicsGetCurrentContext() == outer) {
        NSLog("could not scale image");
        UIGraphicsEndImageContext();
        return nullptr;
    }
    if (image && size.width > 0 && size.height > 0) image->drawInRect(drawing);
    auto scaled = UIGraphicsGetImageFromCurrentImageContext();
    if (!scaled) NSLog("could not scale image");
    UIGraphicsEndImageContext();
    return scaled;
}
