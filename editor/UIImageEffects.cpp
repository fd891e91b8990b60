#include "editor/UIImageEffects.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "editor/BlurGeometry.h"
#include "platform/foundation/NSLog.h"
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
    const CGSize size = inputImage ? inputImage->size() : CGSizeZero;
    if (size.width < 1 || size.height < 1) {
        NSLog("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width, size.height,
              inputImage);
        return nullptr;
    }
    const CGImageRef inputBitmap = inputImage->CGImage();
    if (!inputBitmap) {
        NSLog("*** error: inputImage must be backed by a CGImage: %@", inputImage);
        return nullptr;
    }
    if (maskImage && !maskImage->CGImage()) {
        NSLog("*** error: effectMaskImage must be backed by a CGImage: %@", maskImage);
        return nullptr;
    }

    const CGContextRef previousContext = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(size, hasNoAlpha(inputBitmap), inputImage->scale());
    const CGContextRef outputContext = UIGraphicsGetCurrentContext();
    if (!outputContext || outputContext == previousContext) {
        NSLog("*** error: could not create an output context of (%.2f x %.2f) for inputImage: %@", size.width,
              size.height, inputImage);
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
