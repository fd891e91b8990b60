#include "platform/uikit/UIPopoverPresentationController.h"

#include "platform/uikit/UIView.h"

std::optional<CGPoint> UIPopoverPresentationController::anchorPointInWindow() const {
    const auto view = sourceView();
    if (!view) return std::nullopt;
    const CGRect rect = sourceRect_.value_or(view->bounds());
    return view->convertPointToView(CGPointMake(CGRectGetMidX(rect), CGRectGetMidY(rect)), nullptr);
}
