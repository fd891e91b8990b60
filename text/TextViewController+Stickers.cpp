/*
 * Creates text stickers, selects one on a single tap, opens its text for editing on a double tap,
 * and shows or hides sticker handles. Each sticker view and its label get the same tag from count_
 * and are kept in allStickerView_ and stickerLblArr_; every later lookup goes through that tag. A
 * single tap makes the tapped sticker the target of tagValue_. A double tap sets stickertagVar_
 * and doubleTag_, so the text box's done button rewrites that sticker instead of adding a new one.
 */
#include "controls/TamblorStickerView.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITextView.h"
#include "text/ColorTargetLabel.h"
#include "text/TextViewController.h"

namespace {

// The label shows at 35 points, but its height is measured at 40, so the frame is taller than the
// shown text needs.
constexpr CGFloat stickerFontSize = 35;
constexpr CGFloat stickerMeasureFontSize = 40;

}  // namespace

void TextViewController::addTextSticker(const std::string& text) {
    // A fresh label replaces stickerLbl_, which from here on names the label of the sticker added
    // last.
    stickerLbl_ = std::make_shared<UILabel>();
    stickerLbl_->setText(text);
    stickerLbl_->setTextAlignment(NSTextAlignmentCenter);
    stickerLbl_->setFont(UIFont::fontWithName(stickerFontName, stickerFontSize));
    stickerLbl_->setAdjustsFontSizeToFitWidth(true);
    stickerLbl_->setNumberOfLines(0);

    const CGRect pictureBounds = maincontainerView_->bounds();
    const CGPoint pictureMiddle = CGPointMake(CGRectGetMidX(pictureBounds), CGRectGetMidY(pictureBounds));
    const CGFloat width = pictureBounds.size.width - 2 * stickerLabelInset;
    const CGFloat height = labelHeight(text, UIFont::fontWithName(stickerFontName, stickerMeasureFontSize), width);
    stickerLbl_->setFrame(CGRectMake(stickerLabelInset, stickerLabelTop, width, height));
    stickerLbl_->setCenter(pictureMiddle);
    // The tag is read before count_ moves on; e.g. with count_ at 2, the label and its sticker
    // both get tag 2, tagValue_ becomes 2 and count_ ends at 3.
    stickerLbl_->setTag(count_);

    tamblorstickerView_ = TamblorStickerView::initWithContentView(stickerLbl_);
    const auto self = shared_from_this();
    tamblorstickerView_->setDelegate(self);
    tamblorstickerView_->setCenter(pictureMiddle);
    showHandles(*tamblorstickerView_, "cross-sticker", "expand-sticker");

    maincontainerView_->addSubview(tamblorstickerView_);
    maincontainerView_->bringSubviewToFront(tamblorstickerView_);
    tamblorstickerView_->setTag(count_);
    allStickerView_.push_back(tamblorstickerView_);
    stickerLblArr_.push_back(stickerLbl_);
    // The new sticker becomes the selection, so sliders and tools act on it at once.
    tagValue_ = count_;
    ++count_;

    // No failure requirement between the two: the first tap of a double tap selects the sticker too.
    const auto singleTap = std::make_shared<UITapGestureRecognizer>();
    singleTap->addTarget(self, &TextViewController::myviewTapped);
    singleTap->setDelegate(self);
    singleTap->setNumberOfTapsRequired(1);
    tamblorstickerView_->addGestureRecognizer(singleTap);
    const auto doubleTap = std::make_shared<UITapGestureRecognizer>();
    doubleTap->addTarget(self, &TextViewController::doubleTapped);
    doubleTap->setDelegate(self);
    doubleTap->setNumberOfTapsRequired(2);
    tamblorstickerView_->addGestureRecognizer(doubleTap);
}

void TextViewController::myviewTapped(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
    const auto tapped = recognizer ? recognizer->view() : nullptr;
    if (!tapped) return;
    // The recognizer sits on the sticker view, whose tag matches its label's. Stickers selected
    // earlier keep their outline and handles here.
    tagValue_ = tapped->tag();
    for (const auto& sticker : stickersTagged(tapped->tag())) {
        sticker->setOutlineBorderColor(UIColor::whiteColor());
        sticker->setEnableClose(true);
        sticker->setEnableRotate(true);
        sticker->setShowEditingHandlers(true);
        maincontainerView_->bringSubviewToFront(sticker);
    }
    for (const auto& label : labelsTagged(tagValue_)) setColorTargetLabel(label);
}

void TextViewController::doubleTapped(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
    const auto tapped = recognizer ? recognizer->view() : nullptr;
    if (!tapped) return;
    // Marks edit mode: textviewdoneBtn then rewrites the sticker tagged doubleTag_ rather than
    // adding one.
    stickertagVar_ = true;
    doubleTag_ = tapped->tag();
    for (const auto& label : labelsTagged(tapped->tag())) {
        if (const auto overlay = textView()) overlay->setHidden(false);
        textBox_->setText(label->text().value_or(""));
        textBox_->becomeFirstResponder();
    }
}

// Flip keeps its setting here, unlike saving, which also turns flip off.
void TextViewController::viewforImageTap(const std::shared_ptr<UITapGestureRecognizer>&) {
    hideEveryStickersHandles(false);
}

// The asset names come from the caller, so new stickers and rewritten ones can show different
// handle images.
void TextViewController::showHandles(TamblorStickerView& sticker, const char* closeImage, const char* rotateImage) {
    sticker.setImage(UIImageNamed(closeImage), StickerHandlerClose);
    sticker.setImage(UIImageNamed(rotateImage), StickerHandlerRotate);
    sticker.setHandlerSize(stickerHandleSize);
    sticker.setShowEditingHandlers(true);
}

// Every sticker loses its outline and handles, selected or not; tagValue_ is left alone, so the
// sliders still act on the last selection.
void TextViewController::hideEveryStickersHandles(bool disablingFlip) {
    for (const auto& sticker : allStickerView_) {
        sticker->setOutlineBorderColor(UIColor::clearColor());
        sticker->setEnableClose(false);
        sticker->setEnableRotate(false);
        if (disablingFlip) sticker->setEnableFlip(false);
        sticker->setShowEditingHandlers(false);
    }
}
