#include "platform/messageui/private/MailBodyView.h"

#include <algorithm>

#include "platform/messageui/MailBody.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {
constexpr CGFloat margin = 12;
}

MailBodyView::MailBodyView(CGRect frame) : UIScrollView(frame) {}

void MailBodyView::showBody(const std::string& body, bool isHTML) {
    for (const auto& view : pictureViews_) view->removeFromSuperview();
    pictureViews_.clear();
    if (textLabel_) textLabel_->removeFromSuperview();

    const MailBody shown = MailBody::fromBody(body, isHTML);
    const CGFloat width = bounds().size.width - 2 * margin;
    CGFloat y = margin;
    for (const auto& picture : shown.pictures) {
        if (picture.size.width <= 0 || picture.size.height <= 0) continue;
        const CGFloat scale = std::min<CGFloat>(1, width / picture.size.width);
        auto view = std::make_shared<UIImageView>(
            CGRectMake(margin, y, picture.size.width * scale, picture.size.height * scale));
        view->setImage(picture.image);
        view->setContentMode(UIViewContentModeScaleAspectFit);
        addSubview(view);
        pictureViews_.push_back(view);
        y += view->frame().size.height + margin;
    }
    textLabel_ = std::make_shared<UILabel>();
    textLabel_->setText(shown.text);
    textLabel_->setFont(UIFont::systemFontOfSize(15));
    textLabel_->setNumberOfLines(0);
    const CGSize textSize = textLabel_->sizeThatFits(CGSizeMake(width, 0));
    textLabel_->setFrame(CGRectMake(margin, y, width, textSize.height));
    addSubview(textLabel_);
    y += textSize.height + margin;
    setContentSize(CGSizeMake(bounds().size.width, y));
}
