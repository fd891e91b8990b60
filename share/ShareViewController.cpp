#include "share/ShareViewController.h"

#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIPanGestureRecognizer.h"

namespace {

const auto registration = ClassRegistry::shared()
                              .registerClass<ShareViewController>("ShareViewController", "UIViewController")
                              .outlet("finalImageView", &ShareViewController::setFinalImageView)
                              .outlet("savetoLibBtn", &ShareViewController::setSavetoLibBtn)
                              .outlet("savebtnBottomConstraint", &ShareViewController::setSavebtnBottomConstraint)
                              .action("cancelButton:", &ShareViewController::cancelButton)
                              .action("saveButton:", &ShareViewController::saveButton)
                              .action("printbutton:", &ShareViewController::printbutton)
                              .action("imessageButton:", &ShareViewController::imessageButton)
                              .action("emailButton:", &ShareViewController::emailButton);

// Where the save button's bottom edge sits above the bottom of the screen once it appears.
constexpr CGFloat saveButtonBottomDistance = 30;

}  // namespace

ShareViewController::ShareViewController() : finalImage_(std::make_shared<UIImage>()) {}

void ShareViewController::setFinalImage(UIImagePtr image) {
    finalImage_ = image ? std::move(image) : std::make_shared<UIImage>();
}

void ShareViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (const auto navigation = navigationController()) navigation->navigationBar()->setHidden(true);
    setTitle("Save & Share");
    if (const auto imageView = finalImageView()) imageView->setImage(finalImage_);
}

void ShareViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // A drag from the left edge would otherwise pop the editor underneath out from under the
    // screen that shows its result.
    if (const auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setEnabled(false);
    }
    if (savebtnBottomConstraint_) savebtnBottomConstraint_->setConstant(saveButtonBottomDistance);
}

void ShareViewController::cancelButton(const std::shared_ptr<UIButton>&) { dismissViewControllerAnimated(true); }

void ShareViewController::saveButton(const std::shared_ptr<UIButton>&) {
    UIImageWriteToSavedPhotosAlbum(finalImage_, shared_from_this(), &ShareViewController::image, nullptr);
}

void ShareViewController::image(const UIImagePtr&, const std::shared_ptr<NSError>& error, void*) {
    if (error) {
        showAlert("Save error !", error->localizedDescription(), {"OK"}, {nullptr});
        return;
    }
    if (savetoLibBtn_) savetoLibBtn_->setImage(UIImageNamed("saved"), UIControlStateNormal);
    // The alert holds its handler until it goes; a weak reference keeps it from holding the screen.
    const std::weak_ptr<ShareViewController> weakSelf = shared_from_this();
    showAlert("Saved!", "Your altered image has been saved to your photos.", {"OK"},
              {[weakSelf](const std::shared_ptr<UIAlertAction>&) {
                  const auto self = weakSelf.lock();
                  if (self && self->savetoLibBtn_) self->savetoLibBtn_->setUserInteractionEnabled(false);
              }});
}

void ShareViewController::showAlert(std::optional<std::string> title, std::optional<std::string> message,
                                    const std::vector<std::optional<std::string>>& actionTitles,
                                    const std::vector<UIAlertAction::Handler>& actions) {
    const auto alert =
        UIAlertController::alertControllerWithTitle(std::move(title), std::move(message), UIAlertControllerStyleAlert);
    for (size_t index = 0; index < actionTitles.size(); ++index) {
        const UIAlertAction::Handler handler = index < actions.size() ? actions[index] : nullptr;
        alert->addAction(UIAlertAction::actionWithTitle(actionTitles[index], UIAlertActionStyleDefault, handler));
    }
    presentViewController(alert, true);
}
