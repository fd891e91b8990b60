#pragma once

#include <memory>
#include <string>

class UINavigationBar;
class UIView;

// What a screen shows in the navigation bar while it is on top: its title, or a view in place of
// the title. The title is also the text of the next screen's back button.
class UINavigationItem {
public:
    UINavigationItem() = default;
    explicit UINavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> titleView);

private:
    friend class UINavigationBar;

    // The bar refreshes whenever an item it shows changes.
    void notifyBar() const;

    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::weak_ptr<UINavigationBar> bar_;
};
