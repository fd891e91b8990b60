#include <string>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UILabel.h"
#include "text/FontCell.h"
#include "text/FontLists.h"
#include "text/TextViewController.h"

namespace {

constexpr CGFloat sampleFontSize = 30;
constexpr CGFloat cancelFontSize = 30;

UIFontPtr fontOfItem(long item, CGFloat size) {
    return UIFont::fontWithName(std::string(fontNames.at(static_cast<size_t>(item))), size);
}

}  // namespace

// The word and an upside-down, faint mirror of it, both in the item's font. The collection view
// then tells the cell whether it is the chosen one, which colours the word.
std::shared_ptr<UICollectionViewCell> TextViewController::fontCellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    const auto cell =
        std::static_pointer_cast<FontCell>(collectionView->dequeueReusableCellWithReuseIdentifier("FontCell", indexPath));
    const auto word = cell->fontLblName();
    const auto mirror = cell->oppositeLbl();
    word->layer()->setCornerRadius(10);
    word->layer()->setMasksToBounds(true);

    const auto mirrorLayer = mirror->layer();
    mirrorLayer->setMasksToBounds(false);
    mirrorLayer->setShadowColor(UIColor::blackColor()->CGColor());
    mirrorLayer->setShadowOffset(CGSizeMake(4, 4));
    mirrorLayer->setShadowOpacity(0.5);
    mirrorLayer->setShadowRadius(5);

    const std::string sample(fontSampleWords.at(static_cast<size_t>(indexPath.item)));
    const auto font = fontOfItem(indexPath.item, sampleFontSize);
    mirror->setText(sample);
    mirror->setFont(font);
    mirror->setAlpha(0.1);
    mirror->setTransform(CGAffineTransformMakeScale(1, -1));
    word->setText(sample);
    word->setFont(font);
    return cell;
}

// The selected text takes the typeface and keeps its size; the panel stays up.
void TextViewController::didSelectFontAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                  const NSIndexPath& indexPath) {
    collectionView->scrollToItemAtIndexPath(indexPath, UICollectionViewScrollPositionCenteredHorizontally, true);
    for (const auto& label : labelsTagged(tagValue_)) label->setFont(fontOfItem(indexPath.item, label->font()->pointSize()));
}

void TextViewController::fontViewdoneBtn(const std::shared_ptr<UIButton>&) { fontPanelDownAnimation(); }

// Cancel gives the selected text the editor's standard sticker font, whatever it had before.
void TextViewController::fontViewcrossBtn(const std::shared_ptr<UIButton>&) {
    for (const auto& label : labelsTagged(tagValue_)) label->setFont(UIFont::fontWithName(stickerFontName, cancelFontSize));
    fontPanelDownAnimation();
}
