#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

enum UIAlertActionStyle {
    UIAlertActionStyleDefault = 0,
    UIAlertActionStyleCancel = 1,
    UIAlertActionStyleDestructive = 2,
};

// One button of an alert: a title (possibly none), a style that sets how it looks (cancel in bold,
// destructive in red), and a handler that runs once the alert has closed.
class UIAlertAction {
public:
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>& action)>;

    UIAlertAction(std::optional<std::string> title, UIAlertActionStyle style, Handler handler);
    static std::shared_ptr<UIAlertAction> actionWithTitle(std::optional<std::string> title, UIAlertActionStyle style,
                                                          Handler handler);

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }

private:
    std::optional<std::string> title_;
    UIAlertActionStyle style_;
    Handler handler_;
};
