#include "platform/uikit/UIAlertController.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"

namespace {

constexpr CGFloat padding = 16;
constexpr CGFloat topPadding = 20;
constexpr CGFloat gapBelowTitle = 4;
constexpr CGFloat buttonHeight = 44;
constexpr CGFloat separatorThickness = 0.5;

UIColorPtr separatorColor() { return UIColor::colorWithWhite(0.8, 1); }

std::shared_ptr<UILabel> makeLabel(const std::string& text, const UIFontPtr& font, CGFloat y) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignmentCenter);
    const CGFloat width = UIAlertController::boxWidth - 2 * padding;
    const CGSize size = label->sizeThatFits(CGSizeMake(width, 0));
    label->setFrame(CGRectMake(padding, y, width, size.height));
    return label;
}

std::shared_ptr<UIView> makeSeparator(CGRect frame) {
    auto separator = std::make_shared<UIView>(frame);
    separator->setBackgroundColor(separatorColor());
    return separator;
}

}  // namespace

UIAlertController::UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                                     UIAlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    setTitle(alertTitle_.value_or(""));
    setModalPresentationStyle(UIModalPresentationOverFullScreen);
}

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                               std::optional<std::string> message,
                                                                               UIAlertControllerStyle style) {
    return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    actions_.push_back(action);
    if (isViewLoaded()) buildBox();
}

void UIAlertController::loadView() {
    auto dimming = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    dimming->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    setView(dimming);
    buildBox();
}

void UIAlertController::buildBox() {
    if (box_) box_->removeFromSuperview();
    buttons_.clear();
    box_ = std::make_shared<UIView>();
    box_->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box_->layer()->setCornerRadius(14);
    box_->setClipsToBounds(true);

    CGFloat y = topPadding;
    if (alertTitle_ && !alertTitle_->empty()) {
        auto label = makeLabel(*alertTitle_, UIFont::boldSystemFontOfSize(17), y);
        y = CGRectGetMaxY(label->frame()) + gapBelowTitle;
        box_->addSubview(label);
    }
    if (message_ && !message_->empty()) {
        auto label = makeLabel(*message_, UIFont::systemFontOfSize(13), y);
        y = CGRectGetMaxY(label->frame());
        box_->addSubview(label);
    }
    y += topPadding;

    const auto self = std::static_pointer_cast<UIAlertController>(shared_from_this());
    const bool sideBySide = actions_.size() == 2;
    for (size_t index = 0; index < actions_.size(); ++index) {
        const auto& action = actions_[index];
        auto button = std::make_shared<UIButton>();
        button->setTitle(action->title().value_or(""), UIControlStateNormal);
        button->setTitleColor(action->style() == UIAlertActionStyleDestructive ? UIColor::colorWithRed(1, 0.23, 0.19, 1)
                                                                               : UIColor::colorWithRed(0, 0.478, 1, 1),
                              UIControlStateNormal);
        button->setFont(action->style() == UIAlertActionStyleCancel ? UIFont::boldSystemFontOfSize(17)
                                                                    : UIFont::systemFontOfSize(17));
        button->addTarget(self, &UIAlertController::actionButtonTapped, UIControlEventTouchUpInside);
        const CGFloat half = boxWidth / 2;
        const CGRect frame = sideBySide ? CGRectMake(index * half, y, half, buttonHeight)
                                        : CGRectMake(0, y + index * buttonHeight, boxWidth, buttonHeight);
        button->setFrame(frame);
        box_->addSubview(makeSeparator(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, separatorThickness)));
        if (sideBySide && index == 1) {
            box_->addSubview(makeSeparator(CGRectMake(half, y, separatorThickness, buttonHeight)));
        }
        box_->addSubview(button);
        buttons_.push_back(button);
    }
    const size_t rows = sideBySide ? 1 : actions_.size();
    const CGFloat height = y + rows * buttonHeight;

    const CGRect area = view()->bounds();
    box_->setFrame(CGRectMake(std::round((area.size.width - boxWidth) / 2), std::round((area.size.height - height) / 2),
                              boxWidth, height));
    box_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                              UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    view()->addSubview(box_);
}

void UIAlertController::actionButtonTapped(const std::shared_ptr<UIButton>& sender) {
    const auto found = std::find(buttons_.begin(), buttons_.end(), sender);
    if (actionChosen_ || found == buttons_.end()) return;
    actionChosen_ = true;
    const auto action = actions_[static_cast<size_t>(found - buttons_.begin())];
    dismissViewControllerAnimated(true, [action] {
        if (action->handler()) action->handler()(action);
    });
}
