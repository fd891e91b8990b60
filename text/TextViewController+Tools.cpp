/*
 * Feeds the two collection views on the editing screen, the font list and the row of text tools.
 * Both share this controller as delegate and data source and are told apart by comparing against
 * fontCollection(). Choosing a tool records it in collectBtnIndex_, hides the sliders and colour
 * dots that tool does not use, shows the tool's own control when a sticker exists, and reloads the
 * row so the highlight moves. Case and alignment changes act on the labels tagged tagValue_.
 */
#include <string>

#include "controls/TamblorStickerView.h"
#include "platform/foundation/NSStringCase.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "text/BtnsCell.h"
#include "text/FontLists.h"
#include "text/ToolLists.h"
#include "text/TextViewController.h"

namespace {

// The tools by item number.
enum class Tool : long { add, font, color, size, shadow, spacing, lineUp, cap, align, opacity };

// Tool cells are 70×100 and font cells 110×80; sizeForItemAtIndexPath picks one by collection.
constexpr CGSize toolCellSize{70, 100};
constexpr CGSize fontCellSize{110, 80};

// Text already in upper case goes to lower case, anything else to upper case, so repeated use
// toggles and mixed case first becomes upper case. Plain text replaces any spacing the sliders
// built, in the label's own font, colour and alignment.
void toggleCase(const std::shared_ptr<UILabel>& label) {
    const auto text = label->text();
    // A label with no text is left as it is.
    if (!text) return;
    const std::string upper = NSStringUppercaseString(*text);
    label->setText(*text == upper ? NSStringLowercaseString(*text) : upper);
}

// Centre, left, right and round again; justified and natural text stays as it is.
void cycleAlignment(const std::shared_ptr<UILabel>& label) {
    switch (label->textAlignment()) {
        case NSTextAlignmentCenter:
            label->setTextAlignment(NSTextAlignmentLeft);
            break;
        case NSTextAlignmentLeft:
            label->setTextAlignment(NSTextAlignmentRight);
            break;
        case NSTextAlignmentRight:
            label->setTextAlignment(NSTextAlignmentCenter);
            break;
        default:
            break;
    }
}

}  // namespace

long TextViewController::numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView, long) {
    // Any collection other than the font list is treated as the tool row, and the section is
    // ignored. The tool count comes from toolIconNames, so the other tool lists must be at least
    // as long.
    return collectionView == fontCollection() ? long(fontNames.size()) : long(toolIconNames.size());
}

CGSize TextViewController::sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                  const std::shared_ptr<UICollectionViewFlowLayout>&,
                                                  const NSIndexPath&) {
    return collectionView == fontCollection() ? fontCellSize : toolCellSize;
}

std::shared_ptr<UICollectionViewCell> TextViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    if (collectionView == fontCollection()) return fontCellForItemAtIndexPath(collectionView, indexPath);
    // The cast does not check the cell's type; it relies on the BtnsCell identifier producing a
    // BtnsCell.
    const auto cell = std::static_pointer_cast<BtnsCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier("BtnsCell", indexPath));
    const auto item = static_cast<size_t>(indexPath.item);
    // Only the tool in collectBtnIndex_ gets the selected icon and the teal title; every other
    // cell shows its plain icon and a black title.
    const bool chosen = indexPath.item == collectBtnIndex_;
    // at() throws std::out_of_range if the selected icons or the titles are shorter than
    // toolIconNames.
    const std::string_view icon = chosen ? toolSelectedIconNames.at(item) : toolIconNames.at(item);
    cell->btnImageView()->setImage(UIImageNamed(std::string(icon)));
    cell->btnTextLbl()->setTextColor(chosen ? UIColor::colorWithRed(77.0 / 255, 196.0 / 255, 200.0 / 255, 1)
                                            : UIColor::blackColor());
    cell->btnTextLbl()->setText(std::string(toolTitles.at(item)));
    return cell;
}

void TextViewController::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                  const NSIndexPath& indexPath) {
    if (collectionView == fontCollection()) {
        didSelectFontAtIndexPath(collectionView, indexPath);
        return;
    }
    // Recorded before the reload at the end, which redraws the row with this cell highlighted.
    collectBtnIndex_ = indexPath.item;
    collectionView->scrollToItemAtIndexPath(indexPath, UICollectionViewScrollPositionCenteredHorizontally, true);

    // In the order of the tools that show them: Size, Shadow, Spacing and Line up, then Opacity.
    const std::shared_ptr<UISlider> sliders[] = {sizeSlider(), shadowSlider(), SpacingHSlider(), SpacingVSlider(),
                                                 opacitySlider()};
    // Hides the dot row and every slider but `keep`, which the tool shows when a sticker exists.
    const auto hideControlsExcept = [&](const std::shared_ptr<UISlider>& keep, bool hideDots) {
        for (const auto& slider : sliders) {
            if (slider && slider != keep) slider->setHidden(true);
        }
        if (hideDots) buttonScrollView_->setHidden(true);
    };
    const auto showSlider = [&](const std::shared_ptr<UISlider>& slider) {
        if (!slider) return;
        slider->setHidden(false);
        view()->bringSubviewToFront(slider);
        hidePanelsAnimation();
    };
    // Any sticker counts, selected or not; without one, most tools only hide controls.
    const bool stickerExists = !allStickerView_.empty();

    const auto tool = static_cast<Tool>(indexPath.item);
    switch (tool) {
        case Tool::add:
            // Adding is skipped while a double-tapped sticker is being edited, so startTextEntry
            // does not wipe that text.
            hideControlsExcept(nullptr, true);
            if (!stickertagVar_) startTextEntry();
            break;
        case Tool::font:
            hideControlsExcept(nullptr, true);
            if (stickerExists) fontPanelUpAnimation();
            break;
        case Tool::color:
            // The dot row is left to this case, which shows it only when a sticker exists.
            hideControlsExcept(nullptr, false);
            buttonScrollView_->setHidden(!stickerExists);
            if (stickerExists) hidePanelsAnimation();
            break;
        case Tool::size:
        case Tool::shadow:
        case Tool::spacing:
        case Tool::lineUp: {
            // Items 3 to 6 map onto the first four sliders; e.g. spacing is item 5, and 5 - 3 = 2
            // gives SpacingHSlider, while line up, item 6, gives SpacingVSlider.
            const auto own = sliders[indexPath.item - long(Tool::size)];
            hideControlsExcept(own, true);
            if (stickerExists) showSlider(own);
            break;
        }
        case Tool::cap:
        case Tool::align:
            hideControlsExcept(nullptr, true);
            // Without a sticker, cap and align only hide the controls.
            if (!stickerExists) break;
            for (const auto& label : labelsTagged(tagValue_)) {
                if (tool == Tool::cap) {
                    toggleCase(label);
                } else {
                    cycleAlignment(label);
                }
            }
            hidePanelsAnimation();
            break;
        case Tool::opacity: {
            const auto own = opacitySlider();
            hideControlsExcept(own, true);
            if (!stickerExists || !own) break;
            // The slider starts again from full opacity; the label keeps its own until it moves.
            own->setValue(1);
            showSlider(own);
            break;
        }
        // Item numbers past opacity change nothing but the highlighted, scrolled-to cell.
        default:
            break;
    }
    // Every tool cell is redrawn, so the highlight follows collectBtnIndex_.
    if (const auto tools = btnCollection()) tools->reloadData();
}

void TextViewController::startTextEntry() {
    // The box is emptied so a new sticker starts from blank; then the keyboard and the overlay
    // come up.
    textBox_->setText("");
    textBox_->becomeFirstResponder();
    if (const auto overlay = textView()) overlay->setHidden(false);
    quickHideAnimation();
}
