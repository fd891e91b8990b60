#pragma once

#include <memory>

#include "platform/uikit/UICollectionViewCell.h"

class NSCoder;
class UIImageView;
class UILabel;

// A tool of the text editor's tool strip: its icon and its title, both from the storyboard's
// prototype cell "BtnsCell".
class BtnsCell : public UICollectionViewCell {
public:
    BtnsCell() = default;
    explicit BtnsCell(CGRect frame);
    explicit BtnsCell(NSCoder& coder);

    std::shared_ptr<UIImageView> btnImageView() const { return btnImageView_.lock(); }
    void setBtnImageView(const std::shared_ptr<UIImageView>& view) { btnImageView_ = view; }
    std::shared_ptr<UILabel> btnTextLbl() const { return btnTextLbl_.lock(); }
    void setBtnTextLbl(const std::shared_ptr<UILabel>& label) { btnTextLbl_ = label; }

private:
    std::weak_ptr<UIImageView> btnImageView_;
    std::weak_ptr<UILabel> btnTextLbl_;
};
