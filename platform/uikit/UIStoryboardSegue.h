#pragma once

#include <memory>
#include <string>

class UIViewController;

enum class UIStoryboardSegueKind {
    // Pushes the destination on the source's navigation controller (presents it when there is none).
    push,
    // Presents the destination from the source, in the destination's presentation style.
    modal,
};

// One run of a storyboard segue: the source screen, the destination it made, and how it shows it.
// The source's prepareForSegue sees it before perform() runs.
class UIStoryboardSegue {
public:
    UIStoryboardSegue(std::string identifier, UIStoryboardSegueKind kind, const std::shared_ptr<UIViewController>& source,
                      std::shared_ptr<UIViewController> destination);

    const std::string& identifier() const { return identifier_; }
    UIStoryboardSegueKind kind() const { return kind_; }
    std::shared_ptr<UIViewController> sourceViewController() const { return source_.lock(); }
    const std::shared_ptr<UIViewController>& destinationViewController() const { return destination_; }

    // Shows the destination, animated.
    void perform();

private:
    std::string identifier_;
    UIStoryboardSegueKind kind_;
    std::weak_ptr<UIViewController> source_;
    std::shared_ptr<UIViewController> destination_;
};
