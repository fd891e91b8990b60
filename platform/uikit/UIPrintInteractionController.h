#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSError.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIPrintInfo.h"
#include "platform/uikit/UIPrintInteractionControllerDelegate.h"

class PrintOptionsViewController;

// The one print controller of the application. presentAnimated shows the print options for the
// printing item (a picture): the printers of the desktop's CUPS server and "Save as PDF", copies,
// the page range when showsPageRange is on, and double-sided. What the options print is decided
// when they are presented; changing the controller afterwards affects the next presentation.
class UIPrintInteractionController : public std::enable_shared_from_this<UIPrintInteractionController> {
public:
    // completed is true when a job was accepted or the PDF saved, false when the user cancelled.
    using CompletionHandler = std::function<void(const std::shared_ptr<UIPrintInteractionController>& controller,
                                                 bool completed, const std::shared_ptr<NSError>& error)>;

    static std::shared_ptr<UIPrintInteractionController> sharedPrintController();
    // Saving as PDF is always possible, so printing is always available.
    static bool isPrintingAvailable() { return true; }

    std::shared_ptr<UIPrintInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPrintInteractionControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UIPrintInfo> printInfo() const { return printInfo_; }
    void setPrintInfo(std::shared_ptr<UIPrintInfo> info) { printInfo_ = std::move(info); }
    bool showsPageRange() const { return showsPageRange_; }
    void setShowsPageRange(bool shows) { showsPageRange_ = shows; }
    const UIImagePtr& printingItem() const { return printingItem_; }
    void setPrintingItem(UIImagePtr item) { printingItem_ = std::move(item); }

    // Shows the options over the delegate's parent screen or the key window's front-most screen.
    // False, with nothing shown and the completion never called, when there is no picture to print
    // (none, or one without a bitmap), no screen to show over, or options are already showing.
    bool presentAnimated(bool animated, CompletionHandler completion);
    // Takes the options away as if the user had cancelled.
    void dismissAnimated(bool animated);

    // The options on screen now, or nullptr.
    std::shared_ptr<PrintOptionsViewController> printOptions() const { return options_; }

private:
    friend class PrintOptionsViewController;
    // The options report how they ended, once, just before they go.
    void optionsDidFinish(bool completed);

    std::weak_ptr<UIPrintInteractionControllerDelegate> delegate_;
    std::shared_ptr<UIPrintInfo> printInfo_;
    bool showsPageRange_ = false;
    UIImagePtr printingItem_;
    std::shared_ptr<PrintOptionsViewController> options_;
    CompletionHandler completion_;
};
