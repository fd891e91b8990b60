#include "app/ViewController.h"

#include "app/PickedImageReceiver.h"
#include "app/StorePage.h"
#include "editor/NegativeVController.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "platform/uikit/UIView.h"

UIImagePtr pickedImage;

namespace {

constexpr int32_t kCameraTag = 100;
constexpr int32_t kLibraryForMaskEditorTag = 101;
constexpr int32_t kLibraryForTextEditorTag = 102;
constexpr CGFloat kTallPhoneHeight = 812.0;

const auto registration = ClassRegistry::shared()
                              .registerClass<ViewController>("ViewController", "UIViewController")
                              .outlet("backgroundImage", &ViewController::setBackgroundImage)
                              .outlet("titlelabelText", &ViewController::setTitlelabelText)
                              .outlet("storePageBtn", &ViewController::setStorePageBtn)
                              .action("buttonAction:", &ViewController::buttonAction)
                              .action("storePageClick:", &ViewController::storePageClick);

}  // namespace

void ViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const char* background = "bg";
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
        background = "ipad-bg";
    } else if (view()->bounds().size.height >= kTallPhoneHeight) {
        background = "bgx";
    }
    if (const auto imageView = backgroundImage()) imageView->setImage(UIImageNamed(background));
    if (const auto label = titlelabelText()) label->setAdjustsFontSizeToFitWidth(true);
}

void ViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    if (const auto button = storePageBtn()) button->setBackgroundImage(UIImageNamed("more"), UIControlStateNormal);
}

void ViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    navigationItem()->setTitle("Back");
}

void ViewController::buttonAction(const std::shared_ptr<UIButton>& sender) {
    currentSelection_ = sender ? static_cast<int32_t>(sender->tag()) : 0;
    UIImagePickerControllerSourceType sourceType;
    switch (currentSelection_) {
        case kCameraTag:
            sourceType = UIImagePickerControllerSourceTypeCamera;
            break;
        case kLibraryForMaskEditorTag:
        case kLibraryForTextEditorTag:
            sourceType = UIImagePickerControllerSourceTypePhotoLibrary;
            break;
        default:
            return;
    }
    if (!UIImagePickerController::isSourceTypeAvailable(sourceType)) {
        showCameraUnavailable();
        return;
    }
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(sourceType);
    picker->setDelegate(shared_from_this());
    picker->setModalPresentationStyle(UIModalPresentationCurrentContext);
    presentViewController(picker, true);
}

void ViewController::showCameraUnavailable() {
    auto alert = UIAlertController::alertControllerWithTitle("Camera Unavailable", "This device has no camera.",
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    presentViewController(alert, true);
}

void ViewController::storePageClick(const std::shared_ptr<UIButton>&) {
    UIApplication::sharedApplication()->openURL(storePageAddress(), {}, nullptr);
}

void ViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>&,
                                           const UIImagePickerControllerInfo& info) {
    const auto original = info.find(UIImagePickerControllerOriginalImage);
    const UIImagePtr photo = original != info.end() ? original->second : nullptr;
    UIImagePtr picture = scaleImageToSize(photo, view()->bounds().size);
    if (!picture) {
        // Nothing to hand on: the picker goes, and the screen stays as it was.
        NSLog("could not scale image");
        dismissViewControllerAnimated(true);
        return;
    }
    pickedImage = std::move(picture);
    std::weak_ptr<ViewController> weakSelf = shared_from_this();
    dismissViewControllerAnimated(true, [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self) return;
        if (self->currentSelection_ == kLibraryForTextEditorTag) {
            self->openTextEditor();
        } else {
            self->performSegueWithIdentifier("effectpage", self);
        }
    });
}

void ViewController::openTextEditor() {
    const auto board = storyboard();
    const auto editor = board ? board->instantiateViewControllerWithIdentifier("TextViewController") : nullptr;
    if (!editor) return;
    const auto receiver = std::dynamic_pointer_cast<PickedImageReceiver>(editor);
    if (!receiver) {
        NSLog("The screen 'TextViewController' cannot take the picked picture; it is not shown");
        return;
    }
    receiver->setUserpickerImage(pickedImage);
    editor->setModalPresentationStyle(UIModalPresentationCurrentContext);
    presentViewController(editor, true);
}

void ViewController::prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue,
                                     const std::shared_ptr<UIResponder>& sender) {
    UIViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != "effectpage") return;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    if (const auto editor = std::dynamic_pointer_cast<NegativeVController>(segue->destinationViewController())) {
        editor->setOriginalImage(pickedImage);
        editor->setImgaeRect(currentimgRect_);
    }
}

UIImagePtr ViewController::scaleImageToSize(const UIImagePtr& image, CGSize size) {
    if (!image || image->size().width <= 0 || image->size().height <= 0) return nullptr;
    const double sx = size.width / image->size().width;
    const double sy = size.height / image->size().height;
    const double s = sx < sy ? sx : sy;
    const double dw = image->size().width * s;
    const double dh = image->size().height * s;
    const double x = (size.width - dw) * 0.5;
    const double y = (size.height - dh) * 0.5;

    // A size no bitmap can be had for makes no context of its own: drawing then would land in
    // someone else's. Its begin still holds a place on the stack, so it is ended all the same.
    const CGContextRef before = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(size, false, 0.0);
    if (UIGraphicsGetCurrentContext() == before) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    const CGRect rect = CGRectMake(x, y, dw, dh);
    image->drawInRect(rect);
    currentimgRect_ = rect;
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}
