#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIView.h"

class UIButton;
class UILabel;
class UINavigationItem;

// The bar at the top of a navigation controller. It shows the top item's title view, or its
// title in a bold label, in the middle, and while there is an item below the top one, a back
// button on the left titled with that item's title ("Back" when it has none).
class UINavigationBar : public UIView {
public:
    static constexpr CGFloat height = 44;

    UINavigationBar();

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    // The back button (hidden at the root) and the label that shows a plain title.
    std::shared_ptr<UIButton> backButton() const { return backButton_; }
    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    // What tapping the back button does; the navigation controller pops.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // Shows the items' current titles and title view again.
    void reloadItems();
    void layoutSubviews() override;

private:
    void backButtonTapped(const std::shared_ptr<UIButton>& sender);

    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::shared_ptr<UIButton> backButton_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> shownTitleView_;
    std::function<void()> backAction_;
    bool contentsInstalled_ = false;
};
