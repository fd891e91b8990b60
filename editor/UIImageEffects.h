#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

// Blurred, saturated and tinted copies of a picture: three box passes that together approximate a
// Gaussian, one integer colour-matrix pass for the saturation, an optional mask and a tint laid
// over the whole picture. Class methods only; nothing is kept between calls.
class UIImageEffects {
public:
    UIImageEffects() = delete;

    static UIImagePtr imageByApplyingLightEffectToImage(const UIImagePtr& inputImage,
                                                        const std::shared_ptr<UIColor>& tintColor, int32_t blurRadius);
    static UIImagePtr imageByApplyingExtraLightEffectToImage(const UIImagePtr& inputImage);
    static UIImagePtr imageByApplyingDarkEffectToImage(const UIImagePtr& inputImage, int32_t blurRadius);
    static UIImagePtr imageByApplyingTintEffectWithColor(const std::shared_ptr<UIColor>& tintColor,
                                                         const UIImagePtr& inputImage);

    // blurRadius is in points; saturationDeltaFactor 1 leaves the colours alone. The result has the
    // input's point size and scale, or is nullptr after one log line saying why.
    static UIImagePtr imageByApplyingBlurToImage(const UIImagePtr& inputImage, CGFloat blurRadius,
                                                 const std::shared_ptr<UIColor>& tintColor,
                                                 CGFloat saturationDeltaFactor, const UIImagePtr& maskImage);

    // The same, composed step by step in an image context: the picture drawn,
    // the effect drawn over it through the mask, the tint filled over both. The general routine
    // takes this way for masks and for pictures not drawn pixel for pixel, and tests hold its
    // faster way to it.
    static UIImagePtr imageByDrawingBlurOfImage(const UIImagePtr& inputImage, CGFloat blurRadius,
                                                const std::shared_ptr<UIColor>& tintColor,
                                                CGFloat saturationDeltaFactor, const UIImagePtr& maskImage);
};
