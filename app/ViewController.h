#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImagePickerControllerDelegate.h"
#include "platform/uikit/UIViewController.h"

class UIButton;
class UIImageView;
class UILabel;

// The picture made from the last pick: the photo drawn aspect-fit and centred into a transparent
// picture of the home view's size. There is one for the whole program; each pick replaces it, and
// the editors take it from here.
extern UIImagePtr pickedImage;

// The home screen: a background that suits the device, the title, the store-page button and the
// three photo-source buttons. Camera (tag 100) and library (tag 101) photos go to the mask editor
// by the segue "effectpage"; library photos picked with tag 102 go to the text editor.
class ViewController : public UIViewController, public UIImagePickerControllerDelegate {
public:
    std::shared_ptr<ViewController> shared_from_this() {
        return std::static_pointer_cast<ViewController>(UIViewController::shared_from_this());
    }

    // Where the last picked photo lies inside pickedImage, in points; zero until the first pick.
    CGRect currentimgRect() const { return currentimgRect_; }
    // The tag of the photo-source button pressed last.
    int32_t currentSelection() const { return currentSelection_; }

    // Outlets, held weakly.
    std::shared_ptr<UIImageView> backgroundImage() const { return backgroundImage_.lock(); }
    void setBackgroundImage(const std::shared_ptr<UIImageView>& view) { backgroundImage_ = view; }
    std::shared_ptr<UILabel> titlelabelText() const { return titlelabelText_.lock(); }
    void setTitlelabelText(const std::shared_ptr<UILabel>& label) { titlelabelText_ = label; }
    std::shared_ptr<UIButton> storePageBtn() const { return storePageBtn_.lock(); }
    void setStorePageBtn(const std::shared_ptr<UIButton>& button) { storePageBtn_ = button; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions wired by the storyboard.
    void buttonAction(const std::shared_ptr<UIButton>& sender);
    void storePageClick(const std::shared_ptr<UIButton>& sender);

    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerControllerInfo& info) override;
    void prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue,
                         const std::shared_ptr<UIResponder>& sender) override;

    // A new picture of `size`, transparent, with `image` drawn into it aspect-fit and centred;
    // currentimgRect becomes the rectangle the image took. Nothing (and no change) when there is
    // nothing to draw or no picture of that size can be had.
    UIImagePtr scaleImageToSize(const UIImagePtr& image, CGSize size);

private:
    void showCameraUnavailable();
    void openTextEditor();

    CGRect currentimgRect_{};
    int32_t currentSelection_ = 0;
    std::weak_ptr<UIImageView> backgroundImage_;
    std::weak_ptr<UILabel> titlelabelText_;
    std::weak_ptr<UIButton> storePageBtn_;
};
