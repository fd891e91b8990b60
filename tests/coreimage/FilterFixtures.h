#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIImage.h"
#include "platform/coreimage/CIVector.h"

// One filter set up by name with input values, in the order they are set.
struct FilterRecipe {
    std::string label;
    std::string name;
    std::vector<std::pair<std::string, CIFilterValue>> values;
};

// The filter made by name with its defaults and the recipe's values, with image as its input image
// (and as its shading image, for the shaded material).
inline CIFilterPtr MakeFilter(const FilterRecipe& recipe, const CIImagePtr& image) {
    CIFilterPtr filter = CIFilter::filterWithName(recipe.name);
    if (!filter) return nullptr;
    filter->setDefaults();
    filter->setValue(image, kCIInputImageKey);
    if (recipe.name == "CIShadedMaterial") filter->setValue(image, kCIInputShadingImageKey);
    for (const auto& [key, value] : recipe.values) filter->setValue(value, key);
    return filter;
}

inline CIFilterValue Centre(double x, double y) { return CIVector::vectorWithX(x, y); }
