#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIView.h"

class UIButton;
class UICollectionView;
class UILabel;

// The image picker's screen: a bar along the top with the title and a Cancel button, below it a
// scrolling grid of square thumbnails, and a text in the middle that stands in for the grid while
// there is nothing to show.
class PhotoLibraryView : public UIView {
public:
    explicit PhotoLibraryView(CGRect frame);

    // The side of a grid square in a screen of this width: four columns on a phone, more on wider
    // screens, two points apart.
    static CGFloat itemSideForWidth(CGFloat width);

    // The parts are made on first use: a view cannot add subviews while it is being constructed.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIButton> cancelButton();
    std::shared_ptr<UICollectionView> collectionView();
    std::shared_ptr<UILabel> emptyLabel();

    // Shows the text in place of the grid, or the grid again for no text.
    void showEmptyText(const std::string& text);

    void layoutSubviews() override;

private:
    void installSubviews();

    std::shared_ptr<UIView> bar_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UILabel> emptyLabel_;
};
