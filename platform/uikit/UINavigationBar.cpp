#include "platform/uikit/UINavigationBar.h"

#include <algorithm>

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationItem.h"

namespace {

constexpr CGFloat backButtonMargin = 8;
constexpr CGFloat backButtonMaximumWidth = 120;

}  // namespace

UINavigationBar::UINavigationBar()
    : backButton_(std::make_shared<UIButton>()), titleLabel_(std::make_shared<UILabel>()) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    backButton_->setTitleColor(UIColor::colorWithRed(0, 0.478, 1, 1), UIControlStateNormal);
    backButton_->setFont(UIFont::systemFontOfSize(17));
    backButton_->setHidden(true);
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items) {
    for (const auto& item : items_) item->bar_.reset();
    items_ = std::move(items);
    const auto self = std::static_pointer_cast<UINavigationBar>(shared_from_this());
    for (const auto& item : items_) item->bar_ = self;
    reloadItems();
}

void UINavigationBar::reloadItems() {
    // The bar only exists as a shared object once it is built, and adding subviews and being a
    // target need that, so the contents go in on the first reload.
    if (!contentsInstalled_) {
        addSubview(titleLabel_);
        addSubview(backButton_);
        backButton_->addTarget(std::static_pointer_cast<UINavigationBar>(shared_from_this()),
                               &UINavigationBar::backButtonTapped, UIControlEventTouchUpInside);
        contentsInstalled_ = true;
    }
    const auto top = topItem();
    const auto titleView = top ? top->titleView() : nullptr;
    if (shownTitleView_ != titleView) {
        if (shownTitleView_ && shownTitleView_->superview().get() == this) shownTitleView_->removeFromSuperview();
        shownTitleView_ = titleView;
        if (shownTitleView_) addSubview(shownTitleView_);
    }
    titleLabel_->setText(top ? std::optional(top->title()) : std::nullopt);
    titleLabel_->setHidden(titleView != nullptr);

    const auto back = backItem();
    backButton_->setHidden(!back);
    backButton_->setTitle(back && !back->title().empty() ? back->title() : "Back", UIControlStateNormal);
    setNeedsLayout();
    layoutSubviews();
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect area = bounds();
    const CGSize backSize = backButton_->sizeThatFits(area.size);
    const CGFloat backWidth = std::min(backButtonMaximumWidth, backSize.width);
    backButton_->setFrame(CGRectMake(backButtonMargin, 0, backWidth, area.size.height));

    // The title keeps clear of the back button on both sides, so it stays centred in the bar.
    const CGFloat inset = backButtonMargin + (backButton_->isHidden() ? 0 : backWidth + backButtonMargin);
    titleLabel_->setFrame(CGRectMake(inset, 0, std::max<CGFloat>(0, area.size.width - 2 * inset), area.size.height));
    if (shownTitleView_) {
        const CGSize size = shownTitleView_->bounds().size;
        shownTitleView_->setCenter(CGPointMake(CGRectGetMidX(area), CGRectGetMidY(area)));
        shownTitleView_->setBounds(CGRectMake(0, 0, size.width, size.height));
    }
}

void UINavigationBar::backButtonTapped(const std::shared_ptr<UIButton>&) {
    if (backAction_) backAction_();
}
