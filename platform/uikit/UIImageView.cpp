#include "platform/uikit/UIImageView.h"

#include "platform/uikit/CALayer.h"

UIImageView::UIImageView() { setUserInteractionEnabled(false); }

UIImageView::UIImageView(CGRect frame) : UIView(frame) { setUserInteractionEnabled(false); }

UIImageView::UIImageView(UIImagePtr image)
    : UIView(CGRectMake(0, 0, image ? image->size().width : 0, image ? image->size().height : 0)) {
    setUserInteractionEnabled(false);
    setImage(std::move(image));
}

void UIImageView::setImage(UIImagePtr image) {
    image_ = std::move(image);
    layer()->setContents(image_);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

CGSize UIImageView::sizeThatFits(CGSize) const { return image_ ? image_->size() : CGSizeZero; }

CGSize UIImageView::intrinsicContentSize() const {
    return image_ ? image_->size() : CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}
