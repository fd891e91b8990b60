#pragma once

#include <string>

#include "platform/uikit/UIScrollView.h"

class UIImageView;
class UILabel;

// The body of a mail in the composer, read-only: its inline pictures, each as wide as it is given
// but no wider than the view, then its text.
class MailBodyView : public UIScrollView {
public:
    explicit MailBodyView(CGRect frame);

    void showBody(const std::string& body, bool isHTML);

    const std::vector<std::shared_ptr<UIImageView>>& pictureViews() const { return pictureViews_; }
    std::shared_ptr<UILabel> textLabel() const { return textLabel_; }

private:
    std::vector<std::shared_ptr<UIImageView>> pictureViews_;
    std::shared_ptr<UILabel> textLabel_;
};
