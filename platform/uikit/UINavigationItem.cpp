#include "platform/uikit/UINavigationItem.h"

#include "platform/uikit/UINavigationBar.h"

void UINavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    notifyBar();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> titleView) {
    titleView_ = std::move(titleView);
    notifyBar();
}

void UINavigationItem::notifyBar() const {
    if (auto bar = bar_.lock()) bar->reloadItems();
}
