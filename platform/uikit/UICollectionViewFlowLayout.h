#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIEdgeInsets.h"

enum UICollectionViewScrollDirection {
    UICollectionViewScrollDirectionVertical = 0,
    UICollectionViewScrollDirectionHorizontal = 1,
};

// Places the items of one section in lines, as the platform's flow layout does. Lines follow each
// other in the scroll direction, minimumLineSpacing apart; within a line items follow each other
// across it, at least minimumInteritemSpacing apart, until the next would not fit between the
// section insets. A line of several items spreads them over the whole line, except the last line,
// which keeps them minimumInteritemSpacing apart from its start; a line of one item centres it.
// Items thinner than their line are centred in it.
class UICollectionViewFlowLayout {
public:
    UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(UICollectionViewScrollDirection direction) { scrollDirection_ = direction; }
    // The size of every item unless the delegate gives sizes.
    CGSize itemSize() const { return itemSize_; }
    void setItemSize(CGSize size) { itemSize_ = size; }
    CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(CGFloat spacing) { minimumLineSpacing_ = spacing; }
    CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(CGFloat spacing) { minimumInteritemSpacing_ = spacing; }
    UIEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(UIEdgeInsets inset) { sectionInset_ = inset; }

    struct Result {
        std::vector<CGRect> frames;
        CGSize contentSize;
    };
    // The frames of items of the given sizes in a collection view of the given bounds size.
    Result layout(const std::vector<CGSize>& itemSizes, CGSize boundsSize) const;

private:
    UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirectionVertical;
    CGSize itemSize_{50, 50};
    CGFloat minimumLineSpacing_ = 10;
    CGFloat minimumInteritemSpacing_ = 10;
    UIEdgeInsets sectionInset_;
};
