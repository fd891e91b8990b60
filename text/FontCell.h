#pragma once

#include <memory>

#include "platform/uikit/UICollectionViewCell.h"

class NSCoder;
class UILabel;

// A font of the font panel: a sample word in that font and its faint mirror image, both from the
// storyboard's prototype cell "FontCell". The word of the selected cell is drawn in a strong pink,
// every other word in near-black; the mirror keeps its own colour.
class FontCell : public UICollectionViewCell {
public:
    FontCell() = default;
    explicit FontCell(CGRect frame);
    explicit FontCell(NSCoder& coder);

    std::shared_ptr<UILabel> fontLblName() const { return fontLblName_.lock(); }
    void setFontLblName(const std::shared_ptr<UILabel>& label) { fontLblName_ = label; }
    std::shared_ptr<UILabel> oppositeLbl() const { return oppositeLbl_.lock(); }
    void setOppositeLbl(const std::shared_ptr<UILabel>& label) { oppositeLbl_ = label; }

    void setSelected(bool selected) override;

private:
    std::weak_ptr<UILabel> fontLblName_;
    std::weak_ptr<UILabel> oppositeLbl_;
};
