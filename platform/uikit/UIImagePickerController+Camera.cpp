#include <utility>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/private/CameraSession.h"
#include "platform/uikit/private/CameraView.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIImagePickerController.h"

void UIImagePickerController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Filming starts with the presentation, so the picture is there as the screen slides in.
    if (cameraView() && !photoTaken_) startFilming();
}

void UIImagePickerController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    appeared_ = true;
    if (const auto failure = std::exchange(pendingCameraFailure_, std::nullopt)) closeForCameraFailure(*failure);
}

void UIImagePickerController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    appeared_ = false;
    pendingCameraFailure_.reset();
    stopFilming();
}

void UIImagePickerController::connectCameraControls() {
    const auto view = cameraView();
    const auto self = shared_from_this();
    view->cancelButton()->addTarget(self, &UIImagePickerController::cancelTapped, UIControlEventTouchUpInside);
    view->shutterButton()->addTarget(self, &UIImagePickerController::shutterTapped, UIControlEventTouchUpInside);
    view->retakeButton()->addTarget(self, &UIImagePickerController::retakeTapped, UIControlEventTouchUpInside);
    view->usePhotoButton()->addTarget(self, &UIImagePickerController::usePhotoTapped, UIControlEventTouchUpInside);
}

void UIImagePickerController::startFilming() {
    if (camera_) return;
    const std::weak_ptr<UIImagePickerController> weakSelf = shared_from_this();
    camera_ = CameraSession::start(
        [weakSelf](const CGImageRef& frame) {
            if (const auto picker = weakSelf.lock()) picker->showFrame(frame);
        },
        [weakSelf](const std::string& message) {
            if (const auto picker = weakSelf.lock()) picker->cameraFailed(message);
        });
}

void UIImagePickerController::stopFilming() {
    if (!camera_) return;
    camera_->stop();
    camera_ = nullptr;
}

void UIImagePickerController::showFrame(const CGImageRef& frame) {
    shownFrame_ = frame;
    cameraView()->pictureView()->setImage(UIImage::imageWithCGImage(frame));
}

void UIImagePickerController::shutterTapped(const std::shared_ptr<UIButton>&) {
    // Before the first picture there is nothing to take.
    if (!isAppearing() || !shownFrame_) return;
    stopFilming();
    photoTaken_ = true;
    cameraView()->showTakenPhotoControls(true);
}

void UIImagePickerController::retakeTapped(const std::shared_ptr<UIButton>&) {
    if (!isAppearing() || !photoTaken_) return;
    photoTaken_ = false;
    shownFrame_ = nullptr;
    cameraView()->pictureView()->setImage(nullptr);
    cameraView()->showTakenPhotoControls(false);
    startFilming();
}

void UIImagePickerController::usePhotoTapped(const std::shared_ptr<UIButton>&) {
    if (!isAppearing() || !photoTaken_) return;
    handOver(UIImage::imageWithCGImage(shownFrame_));
}

void UIImagePickerController::cameraFailed(const std::string& message) {
    camera_ = nullptr;
    NSLog("Camera unavailable: %s", message);
    // Closing the picker while it is still sliding in would cut the presentation short.
    if (appeared_) {
        closeForCameraFailure(message);
    } else {
        pendingCameraFailure_ = message;
    }
}

void UIImagePickerController::closeForCameraFailure(const std::string& message) {
    const auto presenter = presentingViewController();
    if (!presenter) return;
    const std::weak_ptr<UIViewController> weakPresenter = presenter;
    presenter->dismissViewControllerAnimated(true, [weakPresenter, message] {
        const auto screen = weakPresenter.lock();
        if (!screen) return;
        auto alert = UIAlertController::alertControllerWithTitle("Camera Unavailable", message,
                                                                 UIAlertControllerStyleAlert);
        alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
        screen->presentViewController(alert, true);
    });
}
