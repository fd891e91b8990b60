#pragma once

#include <memory>

#include "platform/uikit/UIView.h"

class UIButton;
class UIImageView;

// The image picker's camera screen: the camera's picture filling the screen (aspect-fit on black,
// never stretched), and along the bottom either Cancel and the round shutter "Take Photo" while
// the camera films, or Retake and Use Photo while the taken photo is shown.
class CameraView : public UIView {
public:
    explicit CameraView(CGRect frame);

    // The parts are made on first use: a view cannot add subviews while it is being constructed.
    std::shared_ptr<UIImageView> pictureView();
    std::shared_ptr<UIButton> shutterButton();
    std::shared_ptr<UIButton> cancelButton();
    std::shared_ptr<UIButton> retakeButton();
    std::shared_ptr<UIButton> usePhotoButton();

    // The controls for filming, or for the taken photo.
    void showTakenPhotoControls(bool taken);

    void layoutSubviews() override;

private:
    void installSubviews();

    std::shared_ptr<UIImageView> pictureView_;
    std::shared_ptr<UIView> bar_;
    std::shared_ptr<UIButton> shutterButton_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UIButton> retakeButton_;
    std::shared_ptr<UIButton> usePhotoButton_;
};
