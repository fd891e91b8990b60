#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UISlider.h"
#include "text/TextViewController.h"

// The panels leave the screen through their bottom constraints only, never through the hidden
// flag. Every animation sets all three constants, so starting one puts the other panels away.

void TextViewController::animatePanels(double duration, CGFloat multicolorConstant, CGFloat alertConstant,
                                       CGFloat fontConstant, const std::shared_ptr<UIView>& front) {
    const std::weak_ptr<TextViewController> weakSelf = shared_from_this();
    UIView::animateWithDuration(duration, [weakSelf, multicolorConstant, alertConstant, fontConstant, front] {
        const auto self = weakSelf.lock();
        if (!self) return;
        if (const auto constraint = self->multicolorBottomConst()) constraint->setConstant(multicolorConstant);
        if (const auto constraint = self->alertViewBottomConst()) constraint->setConstant(alertConstant);
        if (const auto constraint = self->fontViewbottomConst()) constraint->setConstant(fontConstant);
        const auto root = self->view();
        if (front) root->bringSubviewToFront(front);
        root->layoutIfNeeded();
    });
}

void TextViewController::hidePanelsAnimation() {
    animatePanels(panelAnimationDuration, multiColorHiddenConstant, alertHiddenConstant, fontHiddenConstant, nullptr);
}

void TextViewController::quickHideAnimation() {
    animatePanels(quickHideDuration, multiColorHiddenConstant, alertHiddenConstant, fontHiddenConstant, nullptr);
}

void TextViewController::fontPanelUpAnimation() {
    animatePanels(panelAnimationDuration, multiColorHiddenConstant, alertHiddenConstant, fontShownConstant, fontView());
}

void TextViewController::fontPanelDownAnimation() {
    // The panel stays in front on its way out, above whatever it slides past.
    animatePanels(panelAnimationDuration, multiColorHiddenConstant, alertHiddenConstant, fontHiddenConstant, fontView());
}

void TextViewController::sizeSliderAfterTextEntryAnimation() {
    animatePanels(panelAnimationDuration, multiColorHiddenConstant, alertHiddenConstant, fontHiddenConstant,
                  sizeSlider());
}

void TextViewController::colorSliderPanelUpAnimation() {
    animatePanels(panelAnimationDuration, multiColorShownConstant, alertHiddenConstant, fontHiddenConstant,
                  multiColorView());
}

void TextViewController::alertUpAnimation() {
    animatePanels(panelAnimationDuration, multiColorHiddenConstant, alertShownConstant, fontHiddenConstant, alertView());
}
