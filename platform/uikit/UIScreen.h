#pragma once

#include <memory>

#include "platform/graphics/CGGeometry.h"

// The device's screen, as the selected device profile describes it.
class UIScreen {
public:
    static std::shared_ptr<UIScreen> mainScreen();

    // The whole screen in points, at the origin.
    CGRect bounds() const;
    CGFloat scale() const;
};
