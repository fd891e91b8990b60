/*
 * Builds and lays out the photo picker's screen: a bar across the top with a centred title and a
 * Cancel button at the right, a vertically scrolling grid of square PhotoLibraryCell items below
 * it, and a message that takes the grid's place when there is nothing to show. The subviews are
 * built on first need by any accessor, showEmptyText or layoutSubviews, so callers can configure
 * them before the first layout. Each layout sizes the cells from the current width.
 */
#include "platform/uikit/private/PhotoLibraryView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIColor.h"
#include "platform/uikit/private/PhotoLibraryCell.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"

namespace {

// Gap between cells, both across a row and between rows.
constexpr CGFloat kSpacing = 2;
// The smallest side a cell may have before one fewer column is used.
constexpr CGFloat kSmallestSide = 90;
// Width kept at each end of the bar: the button sits in the right one, and the title stays out of
// both so it stays centred.
constexpr CGFloat kCancelWidth = 80;
constexpr CGFloat kTextMargin = 24;

}  // namespace

PhotoLibraryView::PhotoLibraryView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
}

// Counts how many cells of at least kSmallestSide fit with kSpacing between them, then shares the
// width out. For 375 points, floor(377 / 92) = 4 columns, and floor((375 - 6) / 4) = 92 points
// each. A width below one cell still gives one column, the side never drops below 1, and flooring
// can leave a few points unused at the right.
CGFloat PhotoLibraryView::itemSideForWidth(CGFloat width) {
    const CGFloat columns = std::max<CGFloat>(1, std::floor((width + kSpacing) / (kSmallestSide + kSpacing)));
    return std::max<CGFloat>(1, std::floor((width - (columns - 1) * kSpacing) / columns));
}

std::shared_ptr<UILabel> PhotoLibraryView::titleLabel() {
    installSubviews();
    return titleLabel_;
}

std::shared_ptr<UIButton> PhotoLibraryView::cancelButton() {
    installSubviews();
    return cancelButton_;
}

std::shared_ptr<UICollectionView> PhotoLibraryView::collectionView() {
    installSubviews();
    return collectionView_;
}

std::shared_ptr<UILabel> PhotoLibraryView::emptyLabel() {
    installSubviews();
    return emptyLabel_;
}

void PhotoLibraryView::installSubviews() {
    // All subviews are made in one pass, so bar_ marks the whole set as built; the bar is added
    // after the grid and message, so it draws above them.
    if (bar_) return;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionVertical);
    layout->setMinimumLineSpacing(kSpacing);
    layout->setMinimumInteritemSpacing(kSpacing);
    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout);
    collectionView_->setBackgroundColor(UIColor::whiteColor());
    collectionView_->registerClass<PhotoLibraryCell>(PhotoLibraryCell::reuseIdentifier);
    addSubview(collectionView_);

    emptyLabel_ = std::make_shared<UILabel>();
    emptyLabel_->setNumberOfLines(0);
    emptyLabel_->setTextAlignment(NSTextAlignmentCenter);
    emptyLabel_->setFont(UIFont::systemFontOfSize(15));
    emptyLabel_->setTextColor(UIColor::darkGrayColor());
    // Hidden until showEmptyText gives it text.
    emptyLabel_->setHidden(true);
    addSubview(emptyLabel_);

    bar_ = std::make_shared<UIView>();
    bar_->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    addSubview(bar_);
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    bar_->addSubview(titleLabel_);
    cancelButton_ = std::make_shared<UIButton>();
    cancelButton_->setTitle("Cancel", UIControlStateNormal);
    cancelButton_->setTitleColor(UIColor::colorWithRed(0, 0.48, 1, 1), UIControlStateNormal);
    cancelButton_->setFont(UIFont::systemFontOfSize(17));
    bar_->addSubview(cancelButton_);
}

void PhotoLibraryView::showEmptyText(const std::string& text) {
    installSubviews();
    emptyLabel_->setText(text);
    // An empty string brings the grid back; any other text hides the grid behind the message.
    emptyLabel_->setHidden(text.empty());
    collectionView_->setHidden(!text.empty());
}

void PhotoLibraryView::layoutSubviews() {
    UIView::layoutSubviews();
    installSubviews();
    const CGSize size = bounds().size;
    // The bar reaches from the top of the view through the status area, and its title and button
    // sit in the UINavigationBar::height below that.
    const CGFloat statusArea = UINavigationControllerStatusAreaHeight();
    const CGFloat barBottom = statusArea + UINavigationBar::height;
    bar_->setFrame(CGRectMake(0, 0, size.width, barBottom));
    // Clamped at zero when the view is narrower than the two reserved ends together.
    titleLabel_->setFrame(CGRectMake(kCancelWidth, statusArea, std::max<CGFloat>(0, size.width - 2 * kCancelWidth),
                                     UINavigationBar::height));
    cancelButton_->setFrame(CGRectMake(std::max<CGFloat>(0, size.width - kCancelWidth), statusArea, kCancelWidth,
                                       UINavigationBar::height));
    const CGFloat side = itemSideForWidth(size.width);
    // Set on every layout, so a change of width re-flows the columns.
    collectionView_->collectionViewLayout()->setItemSize(CGSizeMake(side, side));
    collectionView_->setFrame(CGRectMake(0, barBottom, size.width, std::max<CGFloat>(0, size.height - barBottom)));
    // The message keeps kTextMargin on each side and covers the same area as the grid.
    emptyLabel_->setFrame(CGRectMake(kTextMargin, barBottom, std::max<CGFloat>(0, size.width - 2 * kTextMargin),
                                     std::max<CGFloat>(0, size.height - barBottom)));
}
