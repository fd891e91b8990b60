#pragma once

#include <memory>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"

// The image-context stack of the platform's view toolkit. Each thread has its own stack; drawing
// calls that take no context (UIImage::drawInRect, UIColor::setFill...) use its top.

// The main screen's scale, which a context begun with scale 0 takes. The host sets it from the
// device profile; it starts at 3, the default profile's.
CGFloat UIGraphicsMainScreenScale();
void UIGraphicsSetMainScreenScale(CGFloat scale);

// Pushes a context drawing into a new bitmap of size x scale pixels (rounded up). Points map to
// pixels by scale with the origin at the top left. An opaque context starts black, a transparent
// one fully clear. When the size is empty or the bitmap cannot be had, the begin still takes its
// place on the stack for UIGraphicsEndImageContext to remove, but makes no context:
// UIGraphicsGetCurrentContext answers whatever was current before, so a caller that needs its own
// bitmap compares the two, and ends the context either way.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
void UIGraphicsBeginImageContext(CGSize size);
CGContextRef UIGraphicsGetCurrentContext();
// The current image context's pixels as a picture of the context's point size and scale; nullptr
// when the current context is not an image context.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

// Makes an existing context current (the view renderer and hosts draw through this).
void UIGraphicsPushContext(const CGContextRef& context);
void UIGraphicsPopContext();
