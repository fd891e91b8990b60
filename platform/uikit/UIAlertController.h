#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIAlertAction.h"
#include "platform/uikit/UIViewController.h"

class UIButton;
class UIScrollView;

enum UIAlertControllerStyle {
    UIAlertControllerStyleActionSheet = 0,
    UIAlertControllerStyleAlert = 1,
};

// A message with buttons, presented over the whole screen (the presenter stays visible, dimmed,
// and gets no appearance calls). The alert style draws a centred box with the title, the message
// and one button per action, in the order they were added: side by side for two actions, stacked
// otherwise. The action-sheet style rises from the bottom edge: the title and message over a
// scrolling list of rows, one per action, and the first cancel-style action on its own below;
// presented as a popover, it stands beside the popover's anchor point instead.
//
// Tapping a button closes the alert and, once it has closed, runs that action's handler; the
// first tap wins, so a handler never runs twice.
class UIAlertController : public UIViewController {
public:
    static constexpr CGFloat boxWidth = 270;

    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle style);
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> message,
                                                                       UIAlertControllerStyle style);

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    UIAlertControllerStyle preferredStyle() const { return style_; }

    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    // The box, and the button that stands for each action (for an action sheet, the rows first
    // and the cancel action last).
    std::shared_ptr<UIView> alertBox() const { return box_; }
    const std::vector<std::shared_ptr<UIButton>>& actionButtons() const { return buttons_; }
    // The action sheet's scrolling list of rows; nullptr for the alert style.
    std::shared_ptr<UIScrollView> actionList() const { return actionList_; }

    void loadView() override;

private:
    void buildBox();
    void buildActionSheet();
    // A box with the title and message; y comes back as where the buttons start.
    std::shared_ptr<UIView> makeBox(CGFloat width, CGFloat& y);
    std::shared_ptr<UIButton> makeActionButton(const std::shared_ptr<UIAlertAction>& action);
    void actionButtonTapped(const std::shared_ptr<UIButton>& sender);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UIView> cancelBox_;
    std::shared_ptr<UIScrollView> actionList_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    bool actionChosen_ = false;
};
