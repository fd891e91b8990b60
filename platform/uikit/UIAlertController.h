#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIAlertAction.h"
#include "platform/uikit/UIViewController.h"

class UIButton;

enum UIAlertControllerStyle {
    UIAlertControllerStyleActionSheet = 0,
    UIAlertControllerStyleAlert = 1,
};

// A message with buttons, presented over the whole screen (the presenter stays visible, dimmed,
// and gets no appearance calls). It draws a centred box with the title, the message and one
// button per action, in the order they were added: side by side for two actions, stacked
// otherwise.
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

    // The box, and the button that stands for each action, in the order of actions().
    std::shared_ptr<UIView> alertBox() const { return box_; }
    const std::vector<std::shared_ptr<UIButton>>& actionButtons() const { return buttons_; }

    void loadView() override;

private:
    void buildBox();
    void actionButtonTapped(const std::shared_ptr<UIButton>& sender);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIView> box_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    bool actionChosen_ = false;
};
