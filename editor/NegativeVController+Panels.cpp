#include "editor/NegativeVController.h"

#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"

namespace {

constexpr long effectListButtonTag = 555;
constexpr long brushSizeButtonTag = 666;
constexpr double panelTransitionDuration = 1.0;
constexpr CGFloat brushPanelHiddenConstant = -220;
constexpr CGFloat effectListHiddenConstant = -180;

// Cross-dissolves the view while the constraint takes its new constant; the layout pass that
// follows moves the panel.
void transitionConstant(const std::shared_ptr<UIView>& view, const std::shared_ptr<NSLayoutConstraint>& constraint,
                        CGFloat constant) {
    if (!constraint) return;
    UIView::transitionWithView(view, panelTransitionDuration, UIViewAnimationOptionTransitionCrossDissolve,
                               [constraint, constant] { constraint->setConstant(constant); }, {});
}

void deselectButtonWithTag(const std::shared_ptr<UIView>& bar, long tag) {
    if (!bar) return;
    if (const auto button = std::dynamic_pointer_cast<UIButton>(bar->viewWithTag(tag))) button->setSelected(false);
}

}  // namespace

void NegativeVController::brushValue(const std::shared_ptr<UISlider>& sender) {
    if (sender) currvalSlider_ = sender->value();
}

void NegativeVController::setBrushPanelShown(bool shown) {
    transitionConstant(brushsizeView(), sizeviewbottomCOnstraints(), shown ? 0 : brushPanelHiddenConstant);
}

void NegativeVController::setEffectListShown(bool shown) {
    transitionConstant(filterscrollView(), effectscrolltopConstraints(), shown ? 0 : effectListHiddenConstant);
}

// A panel button that is selected hides its panel; one that is not shows it. Either way the other
// panel goes away, so at most one is up.
void NegativeVController::brushSizeAction(const std::shared_ptr<UIButton>& sender) {
    if (!sender) return;
    const bool show = !sender->isSelected();
    sender->setSelected(show);
    setBrushPanelShown(show);
    deselectButtonWithTag(bottomView(), effectListButtonTag);
    setEffectListShown(false);
    applyBarSelection(sender);
    if (const auto panel = brushsizeView()) view()->bringSubviewToFront(panel);
}

void NegativeVController::effectAction(const std::shared_ptr<UIButton>& sender) {
    if (!sender) return;
    const bool show = !sender->isSelected();
    sender->setSelected(show);
    setEffectListShown(show);
    deselectButtonWithTag(bottomView(), brushSizeButtonTag);
    setBrushPanelShown(false);
    applyBarSelection(sender);
    if (const auto list = scrollContainerView()) view()->bringSubviewToFront(list);
}

// The bar shows which of its buttons was pressed last: exactly the buttons that share the sender's
// tag are selected.
void NegativeVController::applyBarSelection(const std::shared_ptr<UIButton>& sender) {
    const auto container = btnContainerView();
    if (!container || !sender) return;
    for (const auto& subview : container->subviews()) {
        if (const auto button = std::dynamic_pointer_cast<UIButton>(subview)) {
            button->setSelected(button->tag() == sender->tag());
        }
    }
}

void NegativeVController::drawingAction(const std::shared_ptr<UIButton>& sender) {
    applyBarSelection(sender);
    if (stack_.empty()) return;
    const std::weak_ptr<NegativeVController> weakSelf = shared_from_this();
    auto alert = UIAlertController::alertControllerWithTitle("Alert!", "Editing will be discarded!",
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [weakSelf](const auto&) {
        if (const auto self = weakSelf.lock()) self->discardEdit();
    }));
    alert->addAction(UIAlertAction::actionWithTitle("NO", UIAlertActionStyleDefault, {}));
    presentViewController(alert, true);
}

// Back to the state right after set-up: the whole photo over the start effect, no strokes. The
// undo manager forgets this screen's registrations too, so no undo can arrive for a stroke that is
// no longer there.
void NegativeVController::discardEdit() {
    effectImage_ = startEffect();
    rearimgView_->setImage(effectImage_);
    frontimgView_->setImage(originalImage_);
    backupImage_ = originalImage_;
    if (pointsArray_) pointsArray_->clear();
    stack_.clear();
    withdrawUndoRegistrations();
    undo_->setEnabled(!stack_.empty());
    redo_->setEnabled(!stack_.empty());
}
