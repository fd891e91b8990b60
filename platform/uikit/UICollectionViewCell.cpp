#include "platform/uikit/UICollectionViewCell.h"

UICollectionViewCell::UICollectionViewCell() = default;

UICollectionViewCell::UICollectionViewCell(CGRect frame) : UIView(frame) {}

std::shared_ptr<UIView> UICollectionViewCell::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<UIView>(CGRectMake(0, 0, bounds().size.width, bounds().size.height));
        contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        insertSubview(contentView_, 0);
    }
    return contentView_;
}
