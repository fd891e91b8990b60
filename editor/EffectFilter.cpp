#include "editor/EffectFilter.h"

#include "platform/coreimage/CIContext.h"
#include "platform/coreimage/CIFilter.h"

namespace {

struct FilterSetting {
    const char* name;
    // The filter's number input: the radius or the scale, by filter; none for the crystallize and
    // pointillize centres, which all share (150, 150).
    double thumbnail;
    double applied;
};

// Indexed by effect number minus one.
constexpr FilterSetting kSettings[] = {
    {"CICrystallize", 20, 20}, {"CIPointillize", 15, 15}, {"CIMotionBlur", 5, 20},
    {"CIPixellate", 14, 12},   {"CIShadedMaterial", 20, 10},
};

// The inputs in the order the effect list sets them, after the image.
void setInputs(CIFilter& filter, size_t index, double number, const CIImagePtr& image) {
    const CIFilterValue centre = CIVector::vectorWithX(150, 150);
    switch (index) {
        case 1:
        case 2:
            filter.setValue(number, kCIInputRadiusKey);
            filter.setValue(centre, kCIInputCenterKey);
            break;
        case 3:
            filter.setValue(number, kCIInputRadiusKey);
            filter.setValue(0, kCIInputAngleKey);
            break;
        case 4:
            filter.setValue(centre, kCIInputCenterKey);
            filter.setValue(number, kCIInputScaleKey);
            break;
        default:
            filter.setValue(image, kCIInputShadingImageKey);
            filter.setValue(number, kCIInputScaleKey);
            break;
    }
}

}  // namespace

UIImagePtr EffectFilterImage(const UIImagePtr& picture, size_t index, EffectFilterValues values) {
    if (index < 1 || index > std::size(kSettings)) return nullptr;
    const FilterSetting& setting = kSettings[index - 1];
    const CIFilterPtr filter = CIFilter::filterWithName(setting.name);
    if (!filter) return nullptr;
    filter->setDefaults();
    const CIImagePtr image = CIImage::initWithCGImage(picture ? picture->CGImage() : nullptr);
    filter->setValue(image, kCIInputImageKey);
    setInputs(*filter, index, values == EffectFilterValues::thumbnail ? setting.thumbnail : setting.applied, image);
    const CIFilterValue output = filter->valueForKey(kCIOutputImageKey);
    const CIImagePtr outputImage = std::get_if<CIImagePtr>(&output) ? std::get<CIImagePtr>(output) : nullptr;
    if (!outputImage) return nullptr;
    const CIContextPtr context = CIContext::contextWithOptions();
    const CGImageRef bitmap = context->createCGImage(outputImage, outputImage->extent());
    return bitmap ? UIImage::imageWithCGImage(bitmap) : nullptr;
}
