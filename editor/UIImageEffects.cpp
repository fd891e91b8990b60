#include "editor/UIImageEffects.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "editor/BlurGeometry.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/PixelBufferPool.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/imaging/vImage.h"

namespace {

// 8 bits per component, 32 per pixel, little-endian with premultiplied alpha first: blue, green,
// red, alpha in memory. The same format reads the picture and writes the result, so the result
// keeps the colour space the pixels were read in.
vImage_CGImageFormat pixelFormat() {
    return {8, 32, nullptr, kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst, 0, nullptr, 0};
}

void freeAdoptedPixels(void*, void* pixels) { std::free(pixels); }

bool hasNoAlpha(const CGImageRef& image) {
    const CGImageAlphaInfo info = CGImageGetAlphaInfo(image);
    return info == kCGImageAlphaNone || info == kCGImageAlphaNoneSkipLast || info == kCGImageAlphaNoneSkipFirst;
}

// The checks made before anything is drawn; each failure logs its line.
bool isValidInput(const UIImagePtr& inputImage, const UIImagePtr& maskImage) {
    const CGSize size = inputImage ? inputImage->size() : CGSizeZero;
    if (size.width < 1 || size.height < 1) {
        NSLog("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width, size.height,
              inputImage);
        return false;
    }
    if (!inputImage->CGImage()) {
        NSLog("*** error: inputImage must be backed by a CGImage: %@", inputImage);
        return false;
    }
    if (maskImage && !maskImage->CGImage()) {
        NSLog("*** error: effectMaskImage must be backed by a CGImage: %@", maskImage);
        return false;
    }
    return true;
}

bool isQuarterTurn(UIImageOrientation orientation) {
    return orientation == UIImageOrientation::left || orientation == UIImageOrientation::right ||
           orientation == UIImageOrientation::leftMirrored || orientation == UIImageOrientation::rightMirrored;
}

// Whether the output context would be exactly the bitmap's pixels, so that drawing the effect into
// it is a plain copy and the tint a per-pixel pass: a context of the picture's point size covers the
// bitmap pixel for pixel unless a quarter-turn orientation swapped the size of an oblong bitmap.
bool drawsPixelForPixel(const UIImage& image, const CGImage& bitmap) {
    constexpr size_t largestContextSide = 32767;
    return bitmap.width() <= largestContextSide && bitmap.height() <= largestContextSide &&
           (!isQuarterTurn(image.imageOrientation()) || bitmap.width() == bitmap.height());
}

// The premultiplied bytes that a fill with the colour leaves on a transparent pixel, which is the
// colour a fill lays over every pixel. Asking a context keeps them exactly the drawing library's.
std::optional<std::array<uint8_t, 4>> fillBytes(const UIColor& color) {
    const CGContextRef context = CGBitmapContextCreate(1, 1, false);
    if (!context) return std::nullopt;
    CGContextSetFillColorWithColor(context, color.CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, 1, 1));
    const CGImageRef pixel = CGBitmapContextCreateImage(context);
    if (!pixel) return std::nullopt;
    const uint8_t* bytes = pixel->data();
    return std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// A pixel buffer of pooled memory, given back when it goes away unless a bitmap adopted it.
class PooledBuffer {
public:
    PooledBuffer(vImagePixelCount width, vImagePixelCount height)
        : buffer_{PixelBufferPool::shared().acquire(width * 4 * height), height, width, width * 4} {}
    ~PooledBuffer() { PixelBufferPool::shared().release(buffer_.data); }
    PooledBuffer(const PooledBuffer&) = delete;
    PooledBuffer& operator=(const PooledBuffer&) = delete;

    explicit operator bool() const { return buffer_.data != nullptr; }
    const vImage_Buffer* get() const { return &buffer_; }

    // The buffer's pixels as a bitmap that gives them back to the pool when it goes away.
    CGImageRef adopt(uint32_t bitmapInfo) {
        CGImageRef bitmap = CGImage::adopt(static_cast<uint8_t*>(buffer_.data), buffer_.width, buffer_.height,
                                           buffer_.rowBytes, bitmapInfo, PixelBufferPool::releaseToSharedPool, nullptr);
        if (bitmap) buffer_.data = nullptr;
        return bitmap;
    }

private:
    vImage_Buffer buffer_;
};

// The passes after the blur: the saturation matrix, then the tint laid over the effect (which is
// what drawing the effect onto a cleared context and filling it with the tint comes to) and, for a
// picture without alpha, the alpha bytes set as the context's bitmap would.
struct FinishingPasses {
    std::optional<std::array<int16_t, 16>> saturation;
    std::optional<std::array<uint8_t, 4>> tint;
    bool opaque = false;

    // Runs them from src to dest; without a saturation change src must be dest.
    void apply(const vImage_Buffer* src, const vImage_Buffer* dest, vImage_Flags flags) const {
        if (saturation) vImageMatrixMultiply_ARGB8888(src, dest, saturation->data(), 256, nullptr, nullptr, flags);
        if (tint) vImageTint_ARGB8888(dest, dest, tint->data(), opaque, flags);
    }

    // Finishes rows of the blur in place while they are still in the caches; the blur already
    // spreads its bands over the worker threads.
    static void finishRows(void* context, const vImage_Buffer* rows) {
        static_cast<const FinishingPasses*>(context)->apply(rows, rows, kvImageDoNotTile);
    }
};

// The effect without a mask, for a picture drawn pixel for pixel: the same bytes as composing it in
// an image context, in memory that the pool hands back from earlier calls. The three box passes read
// the picture's own pixels and run together into the result, which is finished row by row; without
// a blur the saturation pass reads the picture and the tint works in place. Answers nullptr after a
// log line when memory runs out.
UIImagePtr composeEffect(const UIImagePtr& inputImage, bool hasBlur, bool hasSaturationChange,
                         CGFloat saturationDeltaFactor, CGFloat blurRadius, const std::shared_ptr<UIColor>& tintColor) {
    const CGImageRef& bitmap = inputImage->CGImage();
    const vImage_Buffer picture{const_cast<uint8_t*>(bitmap->data()), bitmap->height(), bitmap->width(),
                                bitmap->bytesPerRow()};
    FinishingPasses finishing;
    if (hasSaturationChange) finishing.saturation = saturationMatrix(saturationDeltaFactor);
    finishing.opaque = hasNoAlpha(bitmap);
    if (tintColor || finishing.opaque) {
        // Without a tint the pass only sets the alpha bytes: a colour of all zeros keeps every channel.
        finishing.tint = tintColor ? fillBytes(*tintColor) : std::array<uint8_t, 4>{};
        if (!finishing.tint) {
            NSLog("*** error: could not read the tint colour for inputImage: %@", inputImage);
            return nullptr;
        }
    }
    PooledBuffer result(bitmap->width(), bitmap->height());
    if (!result) {
        NSLog("*** error: could not allocate the effect of inputImage: %@", inputImage);
        return nullptr;
    }
    if (hasBlur) {
        const uint32_t box = blurBoxSize(blurRadius * inputImage->scale());
        const vImage_Error error = vImageBoxConvolveThreeTimes_ARGB8888(
            &picture, result.get(), box, box, FinishingPasses::finishRows, &finishing, kvImageEdgeExtend);
        if (error != kvImageNoError) {
            NSLog("*** error: vImageBoxConvolve_ARGB8888 returned error code %zi for inputImage: %@", error, inputImage);
            return nullptr;
        }
    } else {
        finishing.apply(&picture, result.get(), kvImageNoFlags);
    }
    return UIImage::imageWithCGImage(result.adopt(finishing.opaque ? kOpaqueBGRA : kPremultipliedBGRA),
                                     inputImage->scale());
}

// Runs the blur passes and the saturation pass on the picture's pixels and answers the buffer that
// holds the result, or nullptr after a log line when memory runs out or a pass fails.
vImage_Buffer* applyEffect(vImage_Buffer& input, vImage_Buffer& output, bool hasBlur, CGFloat pixelRadius,
                           bool hasSaturationChange, CGFloat saturationDeltaFactor, const UIImagePtr& inputImage) {
    if (hasBlur) {
        const uint32_t box = blurBoxSize(pixelRadius);
        const vImage_Error scratchSize = vImageBoxConvolve_ARGB8888(
            &input, &output, nullptr, 0, 0, box, box, nullptr, kvImageGetTempBufferSize | kvImageEdgeExtend);
        void* scratch = scratchSize >= 0 ? std::malloc(static_cast<size_t>(scratchSize > 0 ? scratchSize : 1)) : nullptr;
        if (!scratch) {
            NSLog("*** error: could not allocate %zi bytes of scratch memory for inputImage: %@", scratchSize,
                  inputImage);
            return nullptr;
        }
        // The passes ping-pong between the two buffers so that no third one is needed.
        vImage_Error error = vImageBoxConvolve_ARGB8888(&input, &output, scratch, 0, 0, box, box, nullptr, kvImageEdgeExtend);
        if (error == kvImageNoError)
            error = vImageBoxConvolve_ARGB8888(&output, &input, scratch, 0, 0, box, box, nullptr, kvImageEdgeExtend);
        if (error == kvImageNoError)
            error = vImageBoxConvolve_ARGB8888(&input, &output, scratch, 0, 0, box, box, nullptr, kvImageEdgeExtend);
        std::free(scratch);
        if (error != kvImageNoError) {
            NSLog("*** error: vImageBoxConvolve_ARGB8888 returned error code %zi for inputImage: %@", error, inputImage);
            return nullptr;
        }
    }
    vImage_Buffer* source = hasBlur ? &output : &input;
    vImage_Buffer* destination = hasBlur ? &input : &output;
    if (!hasSaturationChange) return source;

    const auto matrix = saturationMatrix(saturationDeltaFactor);
    const vImage_Error error =
        vImageMatrixMultiply_ARGB8888(source, destination, matrix.data(), 256, nullptr, nullptr, kvImageNoFlags);
    if (error != kvImageNoError) {
        NSLog("*** error: vImageMatrixMultiply_ARGB8888 returned error code %zi for inputImage: %@", error, inputImage);
        return nullptr;
    }
    return destination;
}

}  // namespace

UIImagePtr UIImageEffects::imageByApplyingLightEffectToImage(const UIImagePtr& inputImage,
                                                             const std::shared_ptr<UIColor>& tintColor,
                                                             int32_t blurRadius) {
    return imageByApplyingBlurToImage(inputImage, static_cast<CGFloat>(blurRadius), tintColor, 1.8, nullptr);
}

UIImagePtr UIImageEffects::imageByApplyingExtraLightEffectToImage(const UIImagePtr& inputImage) {
    return imageByApplyingBlurToImage(inputImage, 20, UIColor::colorWithWhite(0.97, 0.82), 1.8, nullptr);
}

UIImagePtr UIImageEffects::imageByApplyingDarkEffectToImage(const UIImagePtr& inputImage, int32_t blurRadius) {
    return imageByApplyingBlurToImage(inputImage, static_cast<CGFloat>(blurRadius), UIColor::colorWithWhite(0.11, 0.73),
                                      1.8, nullptr);
}

UIImagePtr UIImageEffects::imageByApplyingTintEffectWithColor(const std::shared_ptr<UIColor>& tintColor,
                                                              const UIImagePtr& inputImage) {
    constexpr CGFloat effectColorAlpha = 0.6;
    std::shared_ptr<UIColor> effectColor = tintColor;
    if (tintColor) {
        if (CGColorGetNumberOfComponents(tintColor->CGColor()) == 2) {
            CGFloat white = 0;
            if (tintColor->getWhite(&white, nullptr)) effectColor = UIColor::colorWithWhite(white, effectColorAlpha);
        } else {
            CGFloat red = 0, green = 0, blue = 0;
            if (tintColor->getRed(&red, &green, &blue, nullptr))
                effectColor = UIColor::colorWithRed(red, green, blue, effectColorAlpha);
        }
    }
    return imageByApplyingBlurToImage(inputImage, 20, effectColor, -1.0, nullptr);
}

UIImagePtr UIImageEffects::imageByApplyingBlurToImage(const UIImagePtr& inputImage, CGFloat blurRadius,
                                                      const std::shared_ptr<UIColor>& tintColor,
                                                      CGFloat saturationDeltaFactor, const UIImagePtr& maskImage) {
    if (!isValidInput(inputImage, maskImage)) return nullptr;
    const bool hasBlur = blurRadius > FLT_EPSILON;
    const bool hasSaturationChange = std::fabs(saturationDeltaFactor - 1.0) > FLT_EPSILON;
    if ((hasBlur || hasSaturationChange) && !maskImage && drawsPixelForPixel(*inputImage, *inputImage->CGImage())) {
        return composeEffect(inputImage, hasBlur, hasSaturationChange, saturationDeltaFactor, blurRadius, tintColor);
    }
    return imageByDrawingBlurOfImage(inputImage, blurRadius, tintColor, saturationDeltaFactor, maskImage);
}

UIImagePtr UIImageEffects::imageByDrawingBlurOfImage(const UIImagePtr& inputImage, CGFloat blurRadius,
                                                     const std::shared_ptr<UIColor>& tintColor,
                                                     CGFloat saturationDeltaFactor, const UIImagePtr& maskImage) {
    if (!isValidInput(inputImage, maskImage)) return nullptr;
    const CGSize size = inputImage->size();
    const CGImageRef inputBitmap = inputImage->CGImage();
    const CGContextRef previousContext = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(size, hasNoAlpha(inputBitmap), inputImage->scale());
    const CGContextRef outputContext = UIGraphicsGetCurrentContext();
    if (!outputContext || outputContext == previousContext) {
        NSLog("*** error: could not create an output context of (%.2f x %.2f) for inputImage: %@", size.width,
              size.height, inputImage);
        UIGraphicsEndImageContext();
        return nullptr;
    }
    // Bitmaps are drawn with their first row at the bottom of the rectangle; flipping the context
    // makes them come out upright.
    CGContextScaleCTM(outputContext, 1.0, -1.0);
    CGContextTranslateCTM(outputContext, 0, -size.height);
    const CGRect imageRect = CGRectMake(0, 0, size.width, size.height);

    const bool hasBlur = blurRadius > FLT_EPSILON;
    const bool hasSaturationChange = std::fabs(saturationDeltaFactor - 1.0) > FLT_EPSILON;

    if (hasBlur || hasSaturationChange) {
        vImage_CGImageFormat format = pixelFormat();
        vImage_Buffer input{};
        const vImage_Error readError =
            vImageBuffer_InitWithCGImage(&input, &format, nullptr, inputBitmap, kvImagePrintDiagnosticsToConsole);
        if (readError != kvImageNoError) {
            NSLog("*** error: vImageBuffer_InitWithCGImage returned error code %zi for inputImage: %@", readError,
                  inputImage);
            UIGraphicsEndImageContext();
            return nullptr;
        }
        vImage_Buffer output{};
        const vImage_Error initError = vImageBuffer_Init(&output, input.height, input.width, 32, kvImageNoFlags);
        if (initError != kvImageNoError) {
            NSLog("*** error: vImageBuffer_Init returned error code %zi for inputImage: %@", initError, inputImage);
            std::free(input.data);
            UIGraphicsEndImageContext();
            return nullptr;
        }

        vImage_Buffer* result = applyEffect(input, output, hasBlur, blurRadius * inputImage->scale(),
                                            hasSaturationChange, saturationDeltaFactor, inputImage);
        if (!result) {
            std::free(input.data);
            std::free(output.data);
            UIGraphicsEndImageContext();
            return nullptr;
        }
        void* otherPixels = result == &input ? output.data : input.data;

        // The effect bitmap adopts the result's pixels; only when that is refused is it a copy.
        CGImageRef effectBitmap =
            vImageCreateCGImageFromBuffer(result, &format, freeAdoptedPixels, nullptr, kvImageNoAllocate, nullptr);
        if (!effectBitmap) {
            effectBitmap = vImageCreateCGImageFromBuffer(result, &format, nullptr, nullptr, kvImageNoFlags, nullptr);
            std::free(result->data);
        }

        if (maskImage) {
            CGContextDrawImage(outputContext, imageRect, inputBitmap);
            CGContextSaveGState(outputContext);
            CGContextClipToMask(outputContext, imageRect, maskImage->CGImage());
        } else {
            CGContextSaveGState(outputContext);
        }
        if (effectBitmap) CGContextDrawImage(outputContext, imageRect, effectBitmap);
        CGContextRestoreGState(outputContext);
        std::free(otherPixels);
    } else {
        CGContextDrawImage(outputContext, imageRect, inputBitmap);
    }

    if (tintColor) {
        CGContextSaveGState(outputContext);
        CGContextSetFillColorWithColor(outputContext, tintColor->CGColor());
        CGContextFillRect(outputContext, imageRect);
        CGContextRestoreGState(outputContext);
    }

    UIImagePtr outputImage = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return outputImage;
}
