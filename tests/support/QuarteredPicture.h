#pragma once

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"

// A picture of the given size at the screen's scale: four coloured quarters, the lower right one
// left transparent, so both the colours and the alpha of a copy can be checked.
inline UIImagePtr quarteredPicture(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    const CGFloat halfWidth = size.width / 2, halfHeight = size.height / 2;
    UIColor::colorWithRed(1, 0, 0, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, halfWidth, halfHeight));
    UIColor::colorWithRed(0, 1, 0, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(halfWidth, 0, halfWidth, halfHeight));
    UIColor::colorWithRed(0, 0, 1, 1)->setFill();
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, halfHeight, halfWidth, halfHeight));
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}
