#pragma once

#include <memory>

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

enum CGBlendMode {
    kCGBlendModeNormal,
    kCGBlendModeMultiply,
    kCGBlendModeScreen,
    kCGBlendModeOverlay,
    kCGBlendModeDarken,
    kCGBlendModeLighten,
    kCGBlendModeColorDodge,
    kCGBlendModeColorBurn,
    kCGBlendModeSoftLight,
    kCGBlendModeHardLight,
    kCGBlendModeDifference,
    kCGBlendModeExclusion,
    kCGBlendModeHue,
    kCGBlendModeSaturation,
    kCGBlendModeColor,
    kCGBlendModeLuminosity,
    kCGBlendModeClear,
    kCGBlendModeCopy,
    kCGBlendModeSourceIn,
    kCGBlendModeSourceOut,
    kCGBlendModeSourceAtop,
    kCGBlendModeDestinationOver,
    kCGBlendModeDestinationIn,
    kCGBlendModeDestinationOut,
    kCGBlendModeDestinationAtop,
    kCGBlendModeXOR,
    kCGBlendModePlusDarker,
    kCGBlendModePlusLighter,
};

enum CGLineCap { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare };
enum CGLineJoin { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel };

// A drawing context over a bitmap (cairo underneath). Its base transform maps points with the
// origin at the top left and y growing downwards onto the bitmap's pixels, as an image context of
// the platform's view toolkit does; CGContextDrawImage keeps Core Graphics' convention of drawing
// a bitmap's first row at the rectangle's maximum y, which is why callers flip the CTM first.
class CGContext;
using CGContextRef = std::shared_ptr<CGContext>;

// A context drawing into a new bitmap of the given pixel size; points map to pixels by `scale`.
// Opaque contexts start black and opaque, the others fully transparent. nullptr when the size is
// empty or the memory cannot be had.
CGContextRef CGBitmapContextCreate(size_t pixelWidth, size_t pixelHeight, bool opaque, CGFloat scale = 1);
// A context drawing into premultiplied BGRA pixels (rows of bytesPerRow bytes) that already hold a
// picture, which it draws over as it finds it. The caller keeps the pixels alive and leaves them
// alone while the context lives. nullptr when the size or the row length cannot be drawn into.
CGContextRef CGBitmapContextCreate(uint8_t* pixels, size_t pixelWidth, size_t pixelHeight, size_t bytesPerRow,
                                   CGFloat scale = 1);
// A copy of the context's pixels as an immutable bitmap.
CGImageRef CGBitmapContextCreateImage(const CGContextRef& context);
size_t CGBitmapContextGetWidth(const CGContextRef& context);
size_t CGBitmapContextGetHeight(const CGContextRef& context);

void CGContextSaveGState(const CGContextRef& context);
void CGContextRestoreGState(const CGContextRef& context);

void CGContextScaleCTM(const CGContextRef& context, CGFloat sx, CGFloat sy);
void CGContextTranslateCTM(const CGContextRef& context, CGFloat tx, CGFloat ty);
void CGContextRotateCTM(const CGContextRef& context, CGFloat angle);
void CGContextConcatCTM(const CGContextRef& context, const CGAffineTransform& transform);
// The transform from user space to the context's points (the base transform's scale excluded).
CGAffineTransform CGContextGetCTM(const CGContextRef& context);

void CGContextSetAlpha(const CGContextRef& context, CGFloat alpha);
void CGContextSetBlendMode(const CGContextRef& context, CGBlendMode mode);
void CGContextSetShouldAntialias(const CGContextRef& context, bool antialias);
void CGContextSetFillColorWithColor(const CGContextRef& context, const CGColorRef& color);
void CGContextSetStrokeColorWithColor(const CGContextRef& context, const CGColorRef& color);
void CGContextSetLineWidth(const CGContextRef& context, CGFloat width);
void CGContextSetLineCap(const CGContextRef& context, CGLineCap cap);
void CGContextSetLineJoin(const CGContextRef& context, CGLineJoin join);

void CGContextBeginPath(const CGContextRef& context);
void CGContextMoveToPoint(const CGContextRef& context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(const CGContextRef& context, CGFloat x, CGFloat y);
void CGContextAddRect(const CGContextRef& context, CGRect rect);
void CGContextAddEllipseInRect(const CGContextRef& context, CGRect rect);
void CGContextClosePath(const CGContextRef& context);
void CGContextStrokePath(const CGContextRef& context);
void CGContextFillPath(const CGContextRef& context);

void CGContextFillRect(const CGContextRef& context, CGRect rect);
void CGContextClearRect(const CGContextRef& context, CGRect rect);
void CGContextDrawImage(const CGContextRef& context, CGRect rect, const CGImageRef& image);

void CGContextClipToRect(const CGContextRef& context, CGRect rect);
// Clips to the mask drawn into rect with CGContextDrawImage's orientation: the mask's alpha where it
// has alpha, its luminance where it has none.
void CGContextClipToMask(const CGContextRef& context, CGRect rect, const CGImageRef& mask);
