#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/services/DesktopServices.h"
#include "platform/uikit/UIPrintInfo.h"
#include "platform/uikit/UIViewController.h"

class UIButton;
class UILabel;
class UIPrintInteractionController;
class UIStepper;
class UISwitch;

// The print options the print controller shows: a panel at the bottom of the screen with the
// printers of the desktop (the default one chosen) and "Save as PDF", copies, the page range (the
// picture is one page, so all of it), double-sided, Cancel and Print.
//
// The sheet opens at once with "Save as PDF"; the printers are asked for off the main thread and
// join the list when they arrive, the default one chosen unless the user has chosen already.
//
// Print lays the picture out on one page of the destination's default media and, off the main
// thread, submits it with the options, or saves it as a new "Print N.pdf" in Documents/. While
// that runs the sheet takes no second Print, but Cancel still closes it. When the printing system
// refuses the job, stalls or hangs up, the sheet stays and shows the system's own text; only an
// accepted job or a saved file closes it as completed.
class PrintOptionsViewController : public UIViewController {
public:
    static constexpr const char* saveAsPDFTitle = "Save as PDF";
    static constexpr int mostCopies = 99;

    PrintOptionsViewController(const std::shared_ptr<UIPrintInteractionController>& controller, UIImagePtr item,
                               std::shared_ptr<UIPrintInfo> info, bool showsPageRange);

    const std::vector<PrintDestination>& printers() const { return printers_; }
    // The chosen printer's name; empty while "Save as PDF" is chosen.
    const std::string& chosenPrinter() const { return chosenPrinter_; }
    bool isSubmitting() const { return submitting_; }

    // The panel's parts, for the host and for tests.
    const std::vector<std::shared_ptr<UIButton>>& destinationButtons() const { return destinationButtons_; }
    std::shared_ptr<UIStepper> copiesStepper() const { return copiesStepper_; }
    std::shared_ptr<UILabel> copiesLabel() const { return copiesLabel_; }
    std::shared_ptr<UISwitch> doubleSidedSwitch() const { return doubleSidedSwitch_; }
    std::shared_ptr<UILabel> pageRangeLabel() const { return pageRangeLabel_; }
    std::shared_ptr<UILabel> errorLabel() const { return errorLabel_; }
    std::shared_ptr<UIButton> printButton() const { return printButton_; }
    std::shared_ptr<UIButton> cancelButton() const { return cancelButton_; }

    void loadView() override;
    // Closes the sheet as cancelled; a job still being submitted is no longer waited for.
    void cancel(bool animated);

private:
    struct Outcome {
        bool completed = false;
        std::string message;
    };

    void showDestinations(const std::vector<PrintDestination>& printers);
    void makeDestinationButtons();
    void layoutPanel();
    void destinationTapped(const std::shared_ptr<UIButton>& sender);
    void copiesChanged(const std::shared_ptr<UIStepper>& sender);
    void cancelTapped(const std::shared_ptr<UIButton>& sender);
    void printTapped(const std::shared_ptr<UIButton>& sender);
    void showChoice();
    void showError(const std::string& message);
    void finish(const Outcome& outcome);
    void close(bool completed, bool animated);

    std::weak_ptr<UIPrintInteractionController> controller_;
    UIImagePtr item_;
    std::shared_ptr<UIPrintInfo> info_;
    bool showsPageRange_;
    std::vector<PrintDestination> printers_;
    std::string chosenPrinter_;
    bool userHasChosen_ = false;
    bool submitting_ = false;
    bool closing_ = false;

    std::shared_ptr<UIView> panel_;
    // Everything below the destinations, moved down as printers arrive.
    std::shared_ptr<UIView> optionsRows_;
    std::vector<std::shared_ptr<UIButton>> destinationButtons_;
    std::shared_ptr<UIStepper> copiesStepper_;
    std::shared_ptr<UILabel> copiesLabel_;
    std::shared_ptr<UISwitch> doubleSidedSwitch_;
    std::shared_ptr<UILabel> pageRangeLabel_;
    std::shared_ptr<UILabel> errorLabel_;
    std::shared_ptr<UIButton> printButton_;
    std::shared_ptr<UIButton> cancelButton_;
};
