#include "platform/uikit/private/CameraView.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"

namespace {

constexpr CGFloat kBarHeight = 120;
constexpr CGFloat kShutterSide = 78;
constexpr CGFloat kSideButtonWidth = 110;
constexpr CGFloat kSideMargin = 8;

std::shared_ptr<UIButton> textButton(const char* title) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setFont(UIFont::systemFontOfSize(18));
    return button;
}

}  // namespace

CameraView::CameraView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::blackColor());
}

std::shared_ptr<UIImageView> CameraView::pictureView() {
    installSubviews();
    return pictureView_;
}

std::shared_ptr<UIButton> CameraView::shutterButton() {
    installSubviews();
    return shutterButton_;
}

std::shared_ptr<UIButton> CameraView::cancelButton() {
    installSubviews();
    return cancelButton_;
}

std::shared_ptr<UIButton> CameraView::retakeButton() {
    installSubviews();
    return retakeButton_;
}

std::shared_ptr<UIButton> CameraView::usePhotoButton() {
    installSubviews();
    return usePhotoButton_;
}

void CameraView::installSubviews() {
    if (pictureView_) return;
    pictureView_ = std::make_shared<UIImageView>();
    pictureView_->setContentMode(UIViewContentModeScaleAspectFit);
    addSubview(pictureView_);

    bar_ = std::make_shared<UIView>();
    bar_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    addSubview(bar_);

    // A white disc in a white ring, the title small inside it.
    shutterButton_ = std::make_shared<UIButton>();
    shutterButton_->setTitle("Take Photo", UIControlStateNormal);
    shutterButton_->setTitleColor(UIColor::darkGrayColor(), UIControlStateNormal);
    shutterButton_->setFont(UIFont::systemFontOfSize(11));
    shutterButton_->setBackgroundColor(UIColor::whiteColor());
    shutterButton_->layer()->setCornerRadius(kShutterSide / 2);
    shutterButton_->layer()->setBorderWidth(4);
    shutterButton_->layer()->setBorderColor(UIColor::colorWithWhite(0.8, 1)->CGColor());
    bar_->addSubview(shutterButton_);

    cancelButton_ = textButton("Cancel");
    retakeButton_ = textButton("Retake");
    usePhotoButton_ = textButton("Use Photo");
    for (const auto& button : {cancelButton_, retakeButton_, usePhotoButton_}) bar_->addSubview(button);
    showTakenPhotoControls(false);
}

void CameraView::showTakenPhotoControls(bool taken) {
    installSubviews();
    shutterButton_->setHidden(taken);
    cancelButton_->setHidden(taken);
    retakeButton_->setHidden(!taken);
    usePhotoButton_->setHidden(!taken);
}

void CameraView::layoutSubviews() {
    UIView::layoutSubviews();
    installSubviews();
    const CGSize size = bounds().size;
    pictureView_->setFrame(bounds());
    const CGFloat barHeight = std::min(kBarHeight, size.height);
    bar_->setFrame(CGRectMake(0, size.height - barHeight, size.width, barHeight));
    shutterButton_->setFrame(
        CGRectMake((size.width - kShutterSide) / 2, (barHeight - kShutterSide) / 2, kShutterSide, kShutterSide));
    const CGRect left = CGRectMake(kSideMargin, 0, kSideButtonWidth, barHeight);
    const CGRect right = CGRectMake(size.width - kSideMargin - kSideButtonWidth, 0, kSideButtonWidth, barHeight);
    cancelButton_->setFrame(left);
    retakeButton_->setFrame(left);
    usePhotoButton_->setFrame(right);
}
