/*
 * Runs the full-screen text box that collects a sticker's text: its look and placement, its cross
 * and done buttons, and rewriting a sticker whose text was opened by a double tap. The done button
 * uses stickertagVar_ to choose between adding a sticker and rewriting one, and both buttons empty
 * the box and hide its overlay. labelHeight measures wrapped text for sticker frames, and
 * isTextNotBlank decides whether typed text counts.
 */
#include "controls/TamblorStickerView.h"
#include "platform/foundation/NSStringTrimming.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "text/TextViewController.h"

namespace {

constexpr CGFloat textBoxMargin = 30;
constexpr CGFloat textBoxTop = 100;
// Rewritten labels show at 30 points but are measured at 35, so their frames keep room to spare.
constexpr CGFloat editedFontSize = 30;
constexpr CGFloat editedMeasureFontSize = 35;

// Characters as the user counts them in the edited label's line limit: one per code point.
long characterCount(const std::string& text) {
    long count = 0;
    for (const unsigned char byte : text) {
        // Only UTF-8 continuation bytes (10xxxxxx) are skipped; e.g. "né" is three bytes, n, 0xC3
        // and 0xA9, and counts 2 because 0xA9 & 0xC0 is 0x80.
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

void TextViewController::setupTextBox() {
    const auto overlay = textView();
    const CGSize overlaySize = overlay ? overlay->bounds().size : CGSizeZero;
    // The box is inset 30 from each side, starts 100 from the top and is half the overlay's
    // height; e.g. a 375×812 overlay gives a 315×406 box at (30, 100).
    textBox_->setFrame(CGRectMake(textBoxMargin, textBoxTop, overlaySize.width - 2 * textBoxMargin,
                                  overlaySize.height * 0.5));
    if (overlay) overlay->addSubview(textBox_);
    textBox_->setDelegate(shared_from_this());
    textBox_->setTintColor(UIColor::whiteColor());
    textBox_->setTextAlignment(NSTextAlignmentCenter);
    textBox_->setTextColor(UIColor::whiteColor());
    textBox_->setTintAdjustmentMode(UIViewTintAdjustmentModeDimmed);
    textBox_->setTranslatesAutoresizingMaskIntoConstraints(false);
    textBox_->setAutocorrectionType(UITextAutocorrectionTypeNo);
    textBox_->setBackgroundColor(UIColor::clearColor());
    textBox_->setFont(UIFont::fontWithName("Helvetica Neue", 40));
    const auto layer = textBox_->layer();
    layer->setCornerRadius(20);
    // The 120-point top inset starts typed text well below the box's top edge.
    textBox_->setTextContainerInset(UIEdgeInsetsMake(120, 10, 10, 10));
    layer->setShadowColor(UIColor::grayColor()->CGColor());
    layer->setShadowOffset(CGSizeMake(0.75, 0.75));
    layer->setShadowOpacity(0.4);
    layer->setShadowRadius(20);
    // Leaving bounds unmasked lets the 20-point shadow spread outside the box.
    layer->setMasksToBounds(false);
}

void TextViewController::textviewcrossBtn(const std::shared_ptr<UIButton>&) {
    textBox_->resignFirstResponder();
    textBox_->setText("");
    if (const auto overlay = textView()) overlay->setHidden(true);
    // Leaving edit mode here means the next done adds a new sticker instead of rewriting the
    // double-tapped one.
    stickertagVar_ = false;
}

void TextViewController::textviewdoneBtn(const std::shared_ptr<UIButton>&) {
    textBox_->resignFirstResponder();
    // Read now, because the box is emptied at the end on every path.
    const std::string typed = textBox_->text();
    // Blank or whitespace-only text adds nothing and also ends any edit in progress, so the edited
    // sticker keeps its old text.
    if (!isTextNotBlank(textBox_)) {
        stickertagVar_ = false;
    } else {
        if (!stickertagVar_) {
            addTextSticker(typed);
        } else {
            rewriteEditedSticker(typed);
        }
        // After a sticker is made or rewritten, only the size slider is left showing.
        for (const auto& slider : {SpacingHSlider(), SpacingVSlider(), shadowSlider(), opacitySlider()}) {
            if (slider) slider->setHidden(true);
        }
        if (const auto slider = sizeSlider()) slider->setHidden(false);
        buttonScrollView_->setHidden(true);
        sizeSliderAfterTextEntryAnimation();
    }
    textBox_->setText("");
    if (const auto overlay = textView()) overlay->setHidden(true);
}

void TextViewController::rewriteEditedSticker(const std::string& text) {
    // containerView_ was given maincontainerView_'s bounds, so this is the middle of the picture.
    const CGRect pictureBounds = containerView_->bounds();
    const CGPoint pictureMiddle = CGPointMake(CGRectGetMidX(pictureBounds), CGRectGetMidY(pictureBounds));
    for (const auto& sticker : stickersTagged(doubleTag_)) {
        for (const auto& label : labelsTagged(doubleTag_)) {
            // The line limit equals the text's code point count; e.g. "hello" may wrap onto at
            // most 5 lines.
            label->setNumberOfLines(characterCount(text));
            label->setText(text);
            label->setTextAlignment(NSTextAlignmentCenter);
            label->setFont(UIFont::fontWithName(stickerFontName, editedFontSize));
            const CGFloat width = pictureBounds.size.width - 2 * stickerLabelInset;
            const CGFloat height = labelHeight(text, UIFont::fontWithName(stickerFontName, editedMeasureFontSize), width);
            label->setFrame(CGRectMake(stickerLabelInset, stickerLabelTop, width, height));
            label->setCenter(pictureMiddle);
            // Both the label and its sticker go back to the picture's middle, so a sticker that
            // was dragged returns to the centre.
            sticker->setCenter(pictureMiddle);
            showHandles(*sticker, "sticker_cross", "sticker_rotate");
            // Cleared only when a sticker and a label tagged doubleTag_ are found; if none are,
            // edit mode stays on.
            stickertagVar_ = false;
        }
    }
}

bool TextViewController::isTextNotBlank(const std::shared_ptr<UITextView>& textView) {
    if (!textView) return false;
    // A missing text view and text made only of spaces, tabs or newlines both count as blank.
    return !NSStringByTrimmingWhitespaceAndNewlines(textView->text()).empty();
}

CGFloat TextViewController::labelHeight(const std::string& text, const UIFontPtr& font, CGFloat width) {
    // The label is as wide as the sticker text area and unbounded in height, so sizeToFit wraps by
    // words, and only the height is read back.
    const auto label = std::make_shared<UILabel>(CGRectMake(0, 0, width, std::numeric_limits<CGFloat>::max()));
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakByWordWrapping);
    label->setFont(font);
    label->setText(text);
    label->sizeToFit();
    return label->frame().size.height;
}
