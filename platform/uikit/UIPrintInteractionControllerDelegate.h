#pragma once

#include <memory>

class UIPrintInteractionController;
class UIViewController;

// What the print controller asks and tells its delegate; every method is optional.
class UIPrintInteractionControllerDelegate {
public:
    virtual ~UIPrintInteractionControllerDelegate() = default;

    // The screen to show the print options over; nullptr lets the controller take the front-most
    // screen of the key window.
    virtual std::shared_ptr<UIViewController> printInteractionControllerParentViewController(
        const std::shared_ptr<UIPrintInteractionController>&) {
        return nullptr;
    }
    // The printing system accepted the job (or the PDF was saved).
    virtual void printInteractionControllerDidFinishJob(const std::shared_ptr<UIPrintInteractionController>&) {}
};
