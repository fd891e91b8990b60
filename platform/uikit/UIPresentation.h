#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/CGGeometry.h"

class UIView;
class UIViewController;

// The screen whose view holds view (the nearest one up its superviews), or nullptr when the view
// belongs to no screen.
std::shared_ptr<UIViewController> viewControllerShowingView(const std::shared_ptr<UIView>& view);

// Sets a sheet up the way the device shows sheets: on the tablet as a popover from sourceView
// (pointing at sourceRect when given, at the view's centre otherwise); on phones over the whole
// screen, rising from the bottom.
void presentAsSheet(const std::shared_ptr<UIViewController>& sheet, const std::shared_ptr<UIView>& sourceView,
                    std::optional<CGRect> sourceRect);
