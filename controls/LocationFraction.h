#pragma once

#include <memory>

#include "controls/Orientation.h"
#include "platform/graphics/CGGeometry.h"

class UITouch;
class UIView;

// How far along the view the touch is, as a fraction of the view's bounds width (horizontal) or
// height (vertical), clamped to 0...1. The view must not be null. A touch exactly at the origin of
// a view with no extent along the orientation gives a result that is not a number.
CGFloat locationFraction(const UITouch& touch, const std::shared_ptr<UIView>& in, Orientation orientation);
