#pragma once

#include <functional>
#include <string>

#include "platform/uikit/UIView.h"

// The in-app banner of a notification that arrives while the application is active: a rounded
// panel across the top of the window with the notification's title and body. A tap anywhere on it
// calls the tap handler.
class UIApplicationBannerView : public UIView {
public:
    UIApplicationBannerView(std::string title, std::string body, std::function<void()> tapHandler);

    const std::string& title() const { return title_; }
    const std::string& body() const { return body_; }

    // Places the banner across the top of a window of the given width.
    void placeInWidth(CGFloat width);

    void drawRect(CGRect rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    std::string title_;
    std::string body_;
    std::function<void()> tapHandler_;
};
