#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/CGGeometry.h"

class UIView;

// Where a screen presented as a popover points: at the centre of the source rectangle (in the
// source view's coordinates; the zero rectangle is the view's origin), or, with no rectangle set,
// at the centre of the source view's bounds.
class UIPopoverPresentationController {
public:
    std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
    std::optional<CGRect> sourceRect() const { return sourceRect_; }
    void setSourceRect(CGRect rect) { sourceRect_ = rect; }

    // The point the popover's arrow touches, in the window's coordinates; nothing without a source
    // view.
    std::optional<CGPoint> anchorPointInWindow() const;

private:
    std::weak_ptr<UIView> sourceView_;
    std::optional<CGRect> sourceRect_;
};
