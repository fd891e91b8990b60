/*
 * Presents print options as a panel at the bottom of a dimmed full screen: one button per printer
 * that DesktopServices reports plus a saveAsPDFTitle button, then rows for copies, an optional
 * page range, double-sided printing, an error line, and Cancel and Print. The printer list arrives
 * asynchronously after loadView, and each arrival rebuilds the destination buttons and re-lays the
 * panel. Print lays the picture out as a one-page PDF on a background queue. An empty chosen
 * printer name saves it into Documents; otherwise it is written to a temporary file and handed to
 * DesktopServices. Every attempt ends in finish.
 */
#include "platform/uikit/PrintOptionsViewController.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/UniqueFile.h"
#include "platform/services/DesktopServices.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/private/PrintPageDocument.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPrintInteractionController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStepper.h"
#include "platform/uikit/UISwitch.h"

namespace {

// The widest the panel gets; on a narrower screen it takes the screen's width.
constexpr CGFloat mostPanelWidth = 414;
constexpr CGFloat margin = 16;
// Height of each option row and of the Cancel and Print buttons.
constexpr CGFloat rowHeight = 44;
// Room for the error label's up to three lines.
constexpr CGFloat errorHeight = 48;
// Names "Print 1.pdf" to "Print 9999.pdf"; a folder with all of them taken needs tidying.
constexpr int mostSavedNames = 9999;

std::shared_ptr<UILabel> makeLabel(const std::string& text, CGRect frame, const UIFontPtr& font) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(font);
    return label;
}

std::shared_ptr<UIButton> makeButton(const std::string& title, CGRect frame, const UIFontPtr& font) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setFont(font);
    return button;
}

// For example "1 Copy" or "3 Copies".
std::string copiesText(int copies) { return std::to_string(copies) + (copies == 1 ? " Copy" : " Copies"); }

std::string documentsDirectory() { return stringByAppendingPathComponent(NSHomeDirectory(), "Documents"); }

// Writes the PDF to a private temporary file that CUPS reads; its path, or nothing.
std::optional<std::string> writeTemporaryDocument(const NSData& pdf, const std::string& directory) {
    // mkstemps replaces the six X's while keeping the four-character ".pdf" suffix, and creates
    // the file with permission for the user alone.
    std::string path = stringByAppendingPathComponent(directory, "print-XXXXXX.pdf");
    const int descriptor = mkstemps(path.data(), 4);
    if (descriptor < 0) return std::nullopt;
    // The descriptor is closed at once; the empty file keeps the name reserved, and the data is
    // written through the path.
    close(descriptor);
    if (!pdf.writeToFile(path, false)) {
        // A failed write removes the reserved file, so no empty file is left behind.
        unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace

PrintOptionsViewController::PrintOptionsViewController(const std::shared_ptr<UIPrintInteractionController>& controller,
                                                       UIImagePtr item, std::shared_ptr<UIPrintInfo> info,
                                                       bool showsPageRange)
    : controller_(controller), item_(std::move(item)), info_(std::move(info)), showsPageRange_(showsPageRange) {
    // Over full screen keeps the presenting screen visible beneath the dimming view.
    setModalPresentationStyle(UIModalPresentationOverFullScreen);
}

void PrintOptionsViewController::loadView() {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    auto dimming = std::make_shared<UIView>(screen);
    dimming->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    setView(dimming);

    // shared_from_this needs the controller to be owned by a shared_ptr by the time its view
    // loads; the button and stepper targets below use this pointer.
    const auto self = std::static_pointer_cast<PrintOptionsViewController>(shared_from_this());
    const CGFloat width = std::min(screen.size.width, mostPanelWidth);
    const CGFloat inner = width - 2 * margin;
    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    panel_->layer()->setCornerRadius(14);
    auto title = makeLabel("Print Options", CGRectMake(margin, margin, inner, 24), UIFont::boldSystemFontOfSize(17));
    title->setTextAlignment(NSTextAlignmentCenter);
    panel_->addSubview(title);
    panel_->addSubview(makeLabel("Printer", CGRectMake(margin, margin + 32, inner, 20), UIFont::boldSystemFontOfSize(13)));

    optionsRows_ = std::make_shared<UIView>();
    // Row positions are relative to optionsRows_, which layoutPanel later moves below the
    // destination buttons.
    CGFloat y = 8;
    const UIFontPtr rowFont = UIFont::systemFontOfSize(15);
    copiesLabel_ = makeLabel(copiesText(1), CGRectMake(margin, y, inner / 2, rowHeight), rowFont);
    optionsRows_->addSubview(copiesLabel_);
    copiesStepper_ = std::make_shared<UIStepper>();
    copiesStepper_->setMinimumValue(1);
    copiesStepper_->setMaximumValue(mostCopies);
    copiesStepper_->setValue(1);
    copiesStepper_->setFrame(CGRectMake(margin + inner - UIStepper::defaultWidth, y + (rowHeight - UIStepper::defaultHeight) / 2,
                                        UIStepper::defaultWidth, UIStepper::defaultHeight));
    copiesStepper_->addTarget(self, &PrintOptionsViewController::copiesChanged, UIControlEventValueChanged);
    optionsRows_->addSubview(copiesStepper_);
    y += rowHeight;

    if (showsPageRange_) {
        optionsRows_->addSubview(makeLabel("Page Range", CGRectMake(margin, y, inner / 2, rowHeight), rowFont));
        pageRangeLabel_ = makeLabel("All Pages", CGRectMake(margin + inner / 2, y, inner / 2, rowHeight), rowFont);
        pageRangeLabel_->setTextAlignment(NSTextAlignmentRight);
        optionsRows_->addSubview(pageRangeLabel_);
        y += rowHeight;
    }

    optionsRows_->addSubview(makeLabel("Double-sided", CGRectMake(margin, y, inner / 2, rowHeight), rowFont));
    doubleSidedSwitch_ = std::make_shared<UISwitch>();
    doubleSidedSwitch_->setFrame(CGRectMake(margin + inner - UISwitch::defaultWidth, y + (rowHeight - UISwitch::defaultHeight) / 2,
                                            UISwitch::defaultWidth, UISwitch::defaultHeight));
    // Starts on for any duplex mode the print info already asks for.
    doubleSidedSwitch_->setOn(info_->duplex() != UIPrintInfoDuplexNone);
    optionsRows_->addSubview(doubleSidedSwitch_);
    y += rowHeight;

    errorLabel_ = makeLabel("", CGRectMake(margin, y, inner, errorHeight), UIFont::systemFontOfSize(13));
    errorLabel_->setTextColor(UIColor::colorWithRed(1, 0.23, 0.19, 1));
    errorLabel_->setNumberOfLines(3);
    errorLabel_->setHidden(true);
    optionsRows_->addSubview(errorLabel_);
    y += errorHeight;

    // Cancel and Print each take half the full panel width, not the inset width.
    cancelButton_ = makeButton("Cancel", CGRectMake(0, y, width / 2, rowHeight), UIFont::systemFontOfSize(17));
    cancelButton_->addTarget(self, &PrintOptionsViewController::cancelTapped, UIControlEventTouchUpInside);
    printButton_ = makeButton("Print", CGRectMake(width / 2, y, width / 2, rowHeight), UIFont::boldSystemFontOfSize(17));
    printButton_->addTarget(self, &PrintOptionsViewController::printTapped, UIControlEventTouchUpInside);
    optionsRows_->addSubview(cancelButton_);
    optionsRows_->addSubview(printButton_);
    y += rowHeight + margin;
    // Only the height is final here; layoutPanel sets the y.
    optionsRows_->setFrame(CGRectMake(0, 0, width, y));
    panel_->addSubview(optionsRows_);

    // Flexible left, right and top margins keep the panel centred and against the bottom when the
    // screen resizes.
    panel_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                UIViewAutoresizingFlexibleTopMargin);
    dimming->addSubview(panel_);
    // The buttons are built before the printer list arrives and again when it does.
    makeDestinationButtons();
    showChoice();

    const std::weak_ptr<PrintOptionsViewController> weakSelf = self;
    // The weak pointer lets the sheet close and be released before the printers are reported.
    DesktopServices::shared()->printDestinations([weakSelf](const std::vector<PrintDestination>& printers) {
        if (const auto sheet = weakSelf.lock()) sheet->showDestinations(printers);
    });
}

void PrintOptionsViewController::showDestinations(const std::vector<PrintDestination>& printers) {
    // A list that arrives after closing has begun is dropped.
    if (closing_) return;
    printers_ = printers;
    // The destination is picked for the user only until they tap one, and not while a job is being
    // prepared, so a late list never changes what is being sent.
    if (!userHasChosen_ && !submitting_) {
        for (const auto& printer : printers_) {
            // The loop keeps overwriting, so the last printer that is the default or matches
            // printerID wins. When none matches, an earlier pick stays, and an empty pick falls
            // back to the first printer.
            if (printer.isDefault || printer.name == info_->printerID()) chosenPrinter_ = printer.name;
        }
        if (chosenPrinter_.empty() && !printers_.empty()) chosenPrinter_ = printers_.front().name;
    }
    makeDestinationButtons();
    showChoice();
}

void PrintOptionsViewController::makeDestinationButtons() {
    // The old buttons are removed first, so a second list does not stack on the first.
    for (const auto& button : destinationButtons_) button->removeFromSuperview();
    destinationButtons_.clear();
    const auto self = std::static_pointer_cast<PrintOptionsViewController>(shared_from_this());
    std::vector<std::string> titles;
    for (const auto& printer : printers_) titles.push_back(printer.name);
    // The PDF choice is always last: an index below printers_.size() names a printer, and the last
    // index means no printer.
    titles.push_back(saveAsPDFTitle);
    for (const auto& name : titles) {
        auto button = makeButton(name, CGRectZero, UIFont::systemFontOfSize(15));
        button->addTarget(self, &PrintOptionsViewController::destinationTapped, UIControlEventTouchUpInside);
        panel_->addSubview(button);
        destinationButtons_.push_back(button);
    }
    layoutPanel();
}

void PrintOptionsViewController::layoutPanel() {
    const CGRect screen = view()->bounds();
    const CGFloat width = optionsRows_->frame().size.width;
    // Destination buttons start below the title and the Printer heading, each 36 points tall.
    CGFloat y = margin + 52;
    for (const auto& button : destinationButtons_) {
        button->setFrame(CGRectMake(margin, y, width - 2 * margin, 36));
        y += 36;
    }
    optionsRows_->setFrame(CGRectMake(0, y, width, optionsRows_->frame().size.height));
    y += optionsRows_->frame().size.height;
    // The panel is as tall as its buttons and rows need, with its bottom on the screen's bottom;
    // on a 1024-point-wide screen the 414-point panel sits at x 305.
    panel_->setFrame(CGRectMake(std::round((screen.size.width - width) / 2), screen.size.height - y, width, y));
}

void PrintOptionsViewController::showChoice() {
    for (size_t index = 0; index < destinationButtons_.size(); ++index) {
        // The last button is selected exactly when no printer is chosen.
        const bool chosen = index < printers_.size() ? printers_[index].name == chosenPrinter_ : chosenPrinter_.empty();
        destinationButtons_[index]->setSelected(chosen);
        // The chosen destination reads in black, the others in the tint of a button to tap.
        destinationButtons_[index]->setTitleColor(UIColor::blackColor(), UIControlStateSelected);
    }
    // An empty printer name stands for saving a PDF everywhere in this class.
    const bool toPrinter = !chosenPrinter_.empty();
    // Copies and sides mean nothing to a PDF file.
    copiesStepper_->setEnabled(toPrinter);
    doubleSidedSwitch_->setEnabled(toPrinter);
    printButton_->setTitle(toPrinter ? "Print" : "Save", UIControlStateNormal);
}

void PrintOptionsViewController::destinationTapped(const std::shared_ptr<UIButton>& sender) {
    for (size_t index = 0; index < destinationButtons_.size(); ++index) {
        if (destinationButtons_[index] != sender) continue;
        // A tap on the last button clears the printer, which chooses the PDF.
        chosenPrinter_ = index < printers_.size() ? printers_[index].name : "";
        userHasChosen_ = true;
    }
    // An error from an earlier attempt is cleared once the destination changes.
    showError("");
    showChoice();
}

void PrintOptionsViewController::copiesChanged(const std::shared_ptr<UIStepper>& sender) {
    // Only the label follows the stepper; printTapped reads the stepper itself.
    copiesLabel_->setText(copiesText(static_cast<int>(sender->value())));
}

void PrintOptionsViewController::showError(const std::string& message) {
    errorLabel_->setText(message);
    errorLabel_->setHidden(message.empty());
}

void PrintOptionsViewController::cancelTapped(const std::shared_ptr<UIButton>&) { cancel(true); }

void PrintOptionsViewController::cancel(bool animated) { close(false, animated); }

void PrintOptionsViewController::printTapped(const std::shared_ptr<UIButton>&) {
    // Ignores a second tap while a job is in flight, and any tap after closing has begun.
    if (submitting_ || closing_) return;
    submitting_ = true;
    printButton_->setEnabled(false);
    showError("");

    // A4 unless the chosen printer reports its own media size, so saving a PDF, which names no
    // printer, uses A4.
    PrintMediaSize page = PrintMediaSize::a4();
    for (const auto& printer : printers_) {
        if (printer.name == chosenPrinter_) page = printer.mediaSize;
    }
    PrintRequest request;
    request.destination = chosenPrinter_;
    request.jobTitle = info_->jobName();
    request.copies = static_cast<int>(copiesStepper_->value());
    // With the switch on, the info's own duplex mode is kept, or long edge when it asks for none;
    // with the switch off, none is asked for.
    request.options =
        info_->jobOptions(doubleSidedSwitch_->isOn()
                              ? (info_->duplex() == UIPrintInfoDuplexNone ? UIPrintInfoDuplexLongEdge : info_->duplex())
                              : UIPrintInfoDuplexNone);
    // The paths are read on the main thread and copied into the block, along with the item, the
    // page and the request.
    const std::string scratch = NSTemporaryDirectory();
    const std::string documents = documentsDirectory();
    const std::weak_ptr<PrintOptionsViewController> weakSelf =
        std::static_pointer_cast<PrintOptionsViewController>(shared_from_this());
    // Laying the page out and writing it are slow for a large picture, so they run off the main
    // thread; a PDF to keep is done there and then, one to print goes on to CUPS.
    dispatch_async(dispatch_get_global_queue(0, 0), [weakSelf, item = item_, page, request, scratch, documents]() mutable {
        Outcome outcome;
        const auto pdf = PrintPageDocument::onePagePDF(item, CGSizeMake(page.width, page.height));
        if (!pdf) {
            outcome.message = "The picture could not be laid out on a page.";
        } else if (request.destination.empty()) {
            // Filled with an errno value when the save fails, for strerror below.
            int code = 0;
            const auto saved = writeFileUnderUnusedName(
                *pdf, documents, [](int counter) { return "Print " + std::to_string(counter) + ".pdf"; },
                mostSavedNames, &code);
            // A saved PDF finishes the job here, without going to CUPS.
            outcome.completed = saved.has_value();
            if (!saved) outcome.message = std::string("The PDF could not be saved: ") + std::strerror(code) + ".";
        } else if (const auto path = writeTemporaryDocument(*pdf, scratch)) {
            request.documentPath = *path;
        } else {
            outcome.message = "The page could not be prepared for printing.";
        }
        // Back on the main queue: with no temporary document the outcome is final; otherwise the
        // job is submitted.
        dispatch_async(dispatch_get_main_queue(), [weakSelf, outcome, request] {
            const auto self = weakSelf.lock();
            // Only this branch needs the sheet; a document already written is still submitted, and
            // then removed, even when the sheet is gone.
            if (request.documentPath.empty()) {
                if (self) self->finish(outcome);
                return;
            }
            DesktopServices::shared()->printDocument(request, [weakSelf, document = request.documentPath](const PrintResult& result) {
                // The temporary file is removed once CUPS has answered, whether the job was
                // accepted or not.
                unlink(document.c_str());
                if (const auto sheet = weakSelf.lock()) sheet->finish({result.accepted, result.message});
            });
        });
    });
}

void PrintOptionsViewController::finish(const Outcome& outcome) {
    // Cleared before the closing check, so the flag never stays set once an attempt has ended.
    submitting_ = false;
    if (closing_) return;
    if (outcome.completed) {
        close(true, true);
        return;
    }
    printButton_->setEnabled(true);
    // A failure with no message still shows a general line.
    showError(outcome.message.empty() ? "The job could not be printed." : outcome.message);
}

void PrintOptionsViewController::close(bool completed, bool animated) {
    // Runs at most once, so a cancel after a finished print, or a print result after a cancel,
    // reports nothing more.
    if (closing_) return;
    closing_ = true;
    const auto controller = controller_.lock();
    // The sheet holds the controller weakly, but the completion holds it strongly, so a controller
    // alive at close hears optionsDidFinish after the dismissal.
    dismissViewControllerAnimated(animated, [controller, completed] {
        if (controller) controller->optionsDidFinish(completed);
    });
}
