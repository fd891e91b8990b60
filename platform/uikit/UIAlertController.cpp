#include "platform/uikit/UIAlertController.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPopoverPresentationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"

namespace {

constexpr CGFloat padding = 16;
constexpr CGFloat topPadding = 20;
constexpr CGFloat gapBelowTitle = 4;
constexpr CGFloat buttonHeight = 44;
constexpr CGFloat separatorThickness = 0.5;
constexpr CGFloat sheetRowHeight = 57;
constexpr CGFloat sheetMargin = 8;
constexpr CGFloat popoverGap = 10;

UIColorPtr separatorColor() { return UIColor::colorWithWhite(0.8, 1); }

std::shared_ptr<UILabel> makeLabel(const std::string& text, const UIFontPtr& font, CGFloat y, CGFloat boxWidth) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignmentCenter);
    const CGFloat width = boxWidth - 2 * padding;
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

std::shared_ptr<UIButton> UIAlertController::makeActionButton(const std::shared_ptr<UIAlertAction>& action) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(action->title().value_or(""), UIControlStateNormal);
    button->setTitleColor(action->style() == UIAlertActionStyleDestructive ? UIColor::colorWithRed(1, 0.23, 0.19, 1)
                                                                           : UIColor::colorWithRed(0, 0.478, 1, 1),
                          UIControlStateNormal);
    button->setFont(action->style() == UIAlertActionStyleCancel ? UIFont::boldSystemFontOfSize(17)
                                                                : UIFont::systemFontOfSize(17));
    button->addTarget(std::static_pointer_cast<UIAlertController>(shared_from_this()),
                      &UIAlertController::actionButtonTapped, UIControlEventTouchUpInside);
    buttons_.push_back(button);
    return button;
}

std::shared_ptr<UIView> UIAlertController::makeBox(CGFloat width, CGFloat& y) {
    auto box = std::make_shared<UIView>();
    box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box->layer()->setCornerRadius(14);
    box->setClipsToBounds(true);
    y = topPadding;
    if (alertTitle_ && !alertTitle_->empty()) {
        auto label = makeLabel(*alertTitle_, UIFont::boldSystemFontOfSize(17), y, width);
        y = CGRectGetMaxY(label->frame()) + gapBelowTitle;
        box->addSubview(label);
    }
    if (message_ && !message_->empty()) {
        auto label = makeLabel(*message_, UIFont::systemFontOfSize(13), y, width);
        y = CGRectGetMaxY(label->frame());
        box->addSubview(label);
    }
    // A sheet without a title or a message starts with its first row.
    y = y == topPadding && style_ == UIAlertControllerStyleActionSheet ? 0 : y + topPadding;
    return box;
}

void UIAlertController::buildBox() {
    for (const auto& part : {box_, cancelBox_}) {
        if (part) part->removeFromSuperview();
    }
    box_ = nullptr;
    cancelBox_ = nullptr;
    buttons_.clear();
    if (style_ == UIAlertControllerStyleActionSheet) {
        buildActionSheet();
        return;
    }
    CGFloat y = 0;
    box_ = makeBox(boxWidth, y);

    const bool sideBySide = actions_.size() == 2;
    for (size_t index = 0; index < actions_.size(); ++index) {
        auto button = makeActionButton(actions_[index]);
        const CGFloat half = boxWidth / 2;
        const CGRect frame = sideBySide ? CGRectMake(index * half, y, half, buttonHeight)
                                        : CGRectMake(0, y + index * buttonHeight, boxWidth, buttonHeight);
        button->setFrame(frame);
        box_->addSubview(makeSeparator(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, separatorThickness)));
        if (sideBySide && index == 1) {
            box_->addSubview(makeSeparator(CGRectMake(half, y, separatorThickness, buttonHeight)));
        }
        box_->addSubview(button);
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

void UIAlertController::buildActionSheet() {
    const CGRect area = view()->bounds();
    const auto popover = popoverPresentationController();
    const std::optional<CGPoint> anchorPoint = popover ? popover->anchorPointInWindow() : std::nullopt;
    const bool hasAnchor = anchorPoint.has_value();
    const CGPoint anchor = anchorPoint.value_or(CGPointZero);
    const CGFloat width = hasAnchor ? boxWidth : area.size.width - 2 * sheetMargin;

    CGFloat y = 0;
    box_ = makeBox(width, y);
    // The rows scroll when there are more than the screen can hold, as a long menu of
    // applications may have.
    actionList_ = std::make_shared<UIScrollView>();
    std::shared_ptr<UIAlertAction> cancel;
    CGFloat rowsHeight = 0;
    for (const auto& action : actions_) {
        if (action->style() == UIAlertActionStyleCancel && !cancel) {
            cancel = action;
            continue;
        }
        auto button = makeActionButton(action);
        button->setFrame(CGRectMake(0, rowsHeight, width, sheetRowHeight));
        actionList_->addSubview(makeSeparator(CGRectMake(0, rowsHeight, width, separatorThickness)));
        actionList_->addSubview(button);
        rowsHeight += sheetRowHeight;
    }
    const CGFloat cancelHeight = cancel ? sheetRowHeight + sheetMargin : 0;
    const CGFloat room = area.size.height * 0.7 - y - cancelHeight;
    const CGFloat listHeight = std::min(rowsHeight, std::max(room, sheetRowHeight));
    actionList_->setFrame(CGRectMake(0, y, width, listHeight));
    actionList_->setContentSize(CGSizeMake(width, rowsHeight));
    box_->addSubview(actionList_);
    const CGFloat boxHeight = y + listHeight;

    CGRect frame = CGRectMake(sheetMargin, area.size.height - sheetMargin - cancelHeight - boxHeight, width, boxHeight);
    if (hasAnchor) {
        const CGFloat totalHeight = boxHeight + cancelHeight;
        frame.origin.x = std::clamp(anchor.x - width / 2, sheetMargin, area.size.width - sheetMargin - width);
        const bool fitsBelow = anchor.y + popoverGap + totalHeight <= area.size.height - sheetMargin;
        frame.origin.y = fitsBelow ? anchor.y + popoverGap : std::max(sheetMargin, anchor.y - popoverGap - totalHeight);
    }
    box_->setFrame(frame);
    view()->addSubview(box_);

    if (cancel) {
        cancelBox_ = std::make_shared<UIView>(
            CGRectMake(frame.origin.x, CGRectGetMaxY(frame) + sheetMargin, width, sheetRowHeight));
        cancelBox_->setBackgroundColor(UIColor::colorWithWhite(1, 1));
        cancelBox_->layer()->setCornerRadius(14);
        cancelBox_->setClipsToBounds(true);
        auto button = makeActionButton(cancel);
        button->setFrame(cancelBox_->bounds());
        cancelBox_->addSubview(button);
        view()->addSubview(cancelBox_);
    }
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
