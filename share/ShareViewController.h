#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/graphics/UIImage.h"
#include "platform/messageui/MFMailComposeViewControllerDelegate.h"
#include "platform/messageui/MFMessageComposeViewControllerDelegate.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIAlertAction.h"
#include "platform/uikit/UIDocumentInteractionControllerDelegate.h"
#include "platform/uikit/UIPrintInteractionControllerDelegate.h"
#include "platform/uikit/UIViewController.h"

class MFMessageComposeViewController;
class UIButton;
class UIDocumentInteractionController;
class UIImageView;

// The last screen of both editors: it shows the finished picture, saves it to the photo album,
// hands it to other applications and sheets, and leaves by dismissing itself. The presenting editor
// hands the picture over with setFinalImage before presenting the screen; the image view takes it
// once, when the view loads.
//
// It stands as the delegate of the open-in menu, the mail and message composers and the print
// controller.
class ShareViewController : public UIViewController,
                            public UIDocumentInteractionControllerDelegate,
                            public MFMailComposeViewControllerDelegate,
                            public MFMessageComposeViewControllerDelegate,
                            public UIPrintInteractionControllerDelegate {
public:
    ShareViewController();

    std::shared_ptr<ShareViewController> shared_from_this() {
        return std::static_pointer_cast<ShareViewController>(UIViewController::shared_from_this());
    }

    // Never nullptr: until an editor hands a picture over, an empty picture stands in.
    const UIImagePtr& finalImage() const { return finalImage_; }
    void setFinalImage(UIImagePtr image);

    std::shared_ptr<UIImageView> finalImageView() const { return finalImageView_.lock(); }
    void setFinalImageView(const std::shared_ptr<UIImageView>& view) { finalImageView_ = view; }
    std::shared_ptr<UIButton> savetoLibBtn() const { return savetoLibBtn_; }
    void setSavetoLibBtn(const std::shared_ptr<UIButton>& button) { savetoLibBtn_ = button; }
    NSLayoutConstraintPtr savebtnBottomConstraint() const { return savebtnBottomConstraint_; }
    void setSavebtnBottomConstraint(const NSLayoutConstraintPtr& constraint) { savebtnBottomConstraint_ = constraint; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Storyboard actions; the sender is not read.
    void cancelButton(const std::shared_ptr<UIButton>& sender);
    // Starts a save of the picture to the photo album on every tap, even while an earlier one is
    // still under way; each save reports through image(...).
    void saveButton(const std::shared_ptr<UIButton>& sender);

    // Prints the picture through the shared print controller (ShareViewController+Print.cpp).
    void printbutton(const std::shared_ptr<UIButton>& sender);
    // The message and mail composers with the picture (ShareViewController+Mail.cpp). A picture
    // without a PNG encoding (the empty picture) presents nothing.
    void imessageButton(const std::shared_ptr<UIButton>& sender);
    void emailButton(const std::shared_ptr<UIButton>& sender);

    // The picture's PNG encoding in base64 (RFC 4648, one line); nothing for a picture that has no
    // PNG encoding.
    std::optional<std::string> convertImageToBase64(const UIImagePtr& image) const;
    // The message composer as imessageButton fills it in: one empty recipient and the picture as
    // "image.png" of type "public.data"; nullptr for a picture without a PNG encoding.
    std::shared_ptr<MFMessageComposeViewController> makeMessageComposer();

    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                               MFMailComposeResult result, const std::shared_ptr<NSError>& error) override;
    void messageComposeViewController(const std::shared_ptr<MFMessageComposeViewController>& controller,
                                      MessageComposeResult result) override;

    // Hand-offs to the photo and chat applications. Instagram's runs in a later turn of the main
    // queue, WhatsApp's at once; each writes its file and offers it in the open-in menu, or says
    // that the application is not installed.
    void instagramShare(const std::shared_ptr<UIButton>& sender);
    void whatsAppShare(const std::shared_ptr<UIButton>& sender);
    // The compose sheets of the two social networks and the desktop's share sheet.
    void fbShare(const std::shared_ptr<UIButton>& sender);
    void twitterShare(const std::shared_ptr<UIButton>& sender);
    void moreButton(const std::shared_ptr<UIButton>& sender);
    // The controller of the latest hand-off; each hand-off replaces it.
    const std::shared_ptr<UIDocumentInteractionController>& documentInteractionController() const {
        return documentInteractionController_;
    }

    // The photo album's report on one save (image:didFinishSavingWithError:contextInfo:).
    void image(const UIImagePtr& image, const std::shared_ptr<NSError>& error, void* contextInfo);

    // Presents an alert with one default-style action per title; the handler at the same index
    // runs when that action is tapped (an empty handler, or none at that index, just closes it).
    void showAlert(std::optional<std::string> title, std::optional<std::string> message,
                   const std::vector<std::optional<std::string>>& actionTitles,
                   const std::vector<UIAlertAction::Handler>& actions);

private:
    void shareToInstagram();
    // Writes the picture for the application's hand-off; when there is no picture or the write
    // fails, logs why and tells the user, and answers false.
    bool writePicture(const std::optional<NSData>& jpeg, const std::string& path, const std::string& application);
    // Offers the file in the open-in menu under the type identifier and keeps its controller.
    void offerFile(const std::string& path, const std::string& typeIdentifier,
                   const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate, CGRect anchor);

    std::weak_ptr<UIImageView> finalImageView_;
    UIImagePtr finalImage_;
    std::shared_ptr<UIButton> savetoLibBtn_;
    NSLayoutConstraintPtr savebtnBottomConstraint_;
    std::shared_ptr<UIDocumentInteractionController> documentInteractionController_;
};
