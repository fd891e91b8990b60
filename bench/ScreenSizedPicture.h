#pragma once

#include <algorithm>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIScreen.h"

// A photo of the given pixel size, whose neighbouring pixels all differ, drawn aspect-fit and
// centred into a transparent picture of the screen's size, as the home screen hands it over.
// `photoRect`, when given, receives the rectangle the photo takes in it.
inline UIImagePtr screenSizedPicture(size_t width, size_t height, CGRect* photoRect = nullptr) {
    const auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->mutableData() + y * bitmap->bytesPerRow();
        for (size_t x = 0; x < width; ++x) {
            row[x * 4] = static_cast<uint8_t>(x);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = static_cast<uint8_t>(x ^ y);
            row[x * 4 + 3] = 255;
        }
    }
    const UIImagePtr photo = UIImage::imageWithCGImage(bitmap);
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGFloat w = static_cast<CGFloat>(width);
    const CGFloat h = static_cast<CGFloat>(height);
    const CGFloat scale = std::min(screen.width / w, screen.height / h);
    const CGRect drawn = CGRectMake((screen.width - w * scale) / 2, (screen.height - h * scale) / 2, w * scale, h * scale);
    if (photoRect) *photoRect = drawn;
    UIGraphicsBeginImageContextWithOptions(screen, false, 0);
    photo->drawInRect(drawn);
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}
