#include "controls/TamblorStickerView.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIStoryboard.h"
#include "share/ShareViewController.h"
#include "text/TextViewController.h"

void TextViewController::saveBtn(const std::shared_ptr<UIButton>&) {
    // No outline or handle may show in the finished picture; flipping goes off with them.
    hideEveryStickersHandles(true);
    showShareScreen();
}

void TextViewController::showShareScreen() {
    const auto board = storyboard();
    const auto share = std::dynamic_pointer_cast<ShareViewController>(
        board ? board->instantiateViewControllerWithIdentifier("ShareViewController") : nullptr);
    if (!share) {
        NSLog("The share screen cannot be made; the text editor stays open");
        return;
    }
    const UIImagePtr picture = renderImage(maincontainerView_);
    if (!picture) {
        NSLog("The picture frame cannot be rendered; the text editor stays open");
        return;
    }
    share->setFinalImage(picture);
    share->setModalPresentationStyle(UIModalPresentationCurrentContext);
    presentViewController(share, true);
}

UIImagePtr TextViewController::renderImage(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    // A frame no bitmap can be had for makes no context of its own: drawing then would land in
    // whatever context was current before. Its begin still holds a place on the stack, so it is
    // ended all the same.
    const CGContextRef before = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 0.0);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || context == before) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    view->layer()->renderInContext(context);
    UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

void TextViewController::backBtn(const std::shared_ptr<UIButton>&) {
    if (!stickerLbl_->text()) {
        dismissViewControllerAnimated(true);
        return;
    }
    alertUpAnimation();
}

void TextViewController::DiscardBtn(const std::shared_ptr<UIButton>&) {
    if (const auto area = imageContainerView()) {
        for (const auto& subview : std::vector(area->subviews())) subview->removeFromSuperview();
    }
    for (const auto& subview : std::vector(maincontainerView_->subviews())) subview->removeFromSuperview();
    allStickerView_.clear();
    stickerLblArr_.clear();
    hidePanelsAnimation();
    dismissViewControllerAnimated(true);
}

void TextViewController::cancelBtn(const std::shared_ptr<UIButton>&) { hidePanelsAnimation(); }

void TextViewController::backToFirstView(const std::shared_ptr<UIButton>&) {
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
