#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

// A view that shows a picture placed by its content mode. Like the platform's, it takes no
// touches unless told to, and the picture is not clipped to the bounds unless the view clips.
class UIImageView : public UIView {
public:
    UIImageView();
    explicit UIImageView(CGRect frame);
    // A view of the picture's size at the origin.
    explicit UIImageView(UIImagePtr image);

    UIImagePtr image() const { return image_; }
    void setImage(UIImagePtr image);

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

private:
    UIImagePtr image_;
};
