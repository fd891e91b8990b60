/*
 * Looks filters up by name in a fixed table of descriptions and keeps each filter's input values
 * in a map keyed by input name. Every value set is checked for kind and range against the
 * description's key before it is stored. outputImage needs every key to hold a value, passes the
 * values to the description's makeKernel and wraps the kernel with the image inputs. The
 * description is held by reference; each getter returns a function-local static, so it outlives
 * the filter.
 */
#include "platform/coreimage/CIFilter.h"

#include <array>
#include <cmath>

#include "platform/foundation/NSLog.h"

namespace {

using DescriptionGetter = const CIFilterDescription& (*)();

// filterWithName searches in this order and takes the first description whose name matches.
constexpr std::array<DescriptionGetter, 5> kFilters{
    CICrystallizeDescription, CIPointillizeDescription, CIMotionBlurDescription,
    CIPixellateDescription,   CIShadedMaterialDescription,
};

// Nil is the empty alternative or a null vector or image pointer; a number is never nil.
bool isNil(const CIFilterValue& value) {
    if (const CIVectorPtr* vector = std::get_if<CIVectorPtr>(&value)) return !*vector;
    if (const CIImagePtr* image = std::get_if<CIImagePtr>(&value)) return !*image;
    return std::holds_alternative<std::monostate>(value);
}

// Both bounds are inclusive and NaN or infinity always fails, so a CIPixellate scale of 0.5, below
// its minimum of 1, is refused.
bool inRange(double value, const CIFilterKey& key) {
    return std::isfinite(value) && value >= key.minimum && value <= key.maximum;
}

const char* kindName(CIFilterValueKind kind) {
    switch (kind) {
        case CIFilterValueKind::number: return "a number";
        case CIFilterValueKind::vector: return "a vector";
        case CIFilterValueKind::image: return "an image";
    }
    return "a value";
}

}  // namespace

std::shared_ptr<CIFilter> CIFilter::filterWithName(const std::string& name) {
    for (const DescriptionGetter getter : kFilters) {
        const CIFilterDescription& description = getter();
        if (description.name != name) continue;
        auto filter = std::shared_ptr<CIFilter>(new CIFilter(description));
        // The defaults leave the image input unset, so outputImage logs and answers nullptr until
        // an image is given.
        filter->setDefaults();
        return filter;
    }
    NSLog("CIFilter: there is no filter named \"%s\"", name);
    return nullptr;
}

void CIFilter::setDefaults() {
    // Images have no default, so an input image that was set stays.
    for (const CIFilterKey& key : description_.keys) {
        // Copies the default variant; a vector default is a shared pointer, so filters share the
        // one default vector object.
        if (key.kind != CIFilterValueKind::image) values_[key.name] = key.defaultValue;
    }
}

const CIFilterKey* CIFilter::keyNamed(const std::string& key) const {
    for (const CIFilterKey& candidate : description_.keys) {
        if (candidate.name == key) return &candidate;
    }
    return nullptr;
}

// nil (or an empty pointer, which is the same here) is taken for any input and leaves it without a
// value; anything else must be of the input's kind and, for numbers and vectors, finite and inside
// the input's range.
bool CIFilter::accepts(const CIFilterKey& key, const CIFilterValue& value) const {
    // Checked before the switch, so the vector branch below only dereferences a non-null pointer.
    if (isNil(value)) return true;
    switch (key.kind) {
        case CIFilterValueKind::number: {
            const double* number = std::get_if<double>(&value);
            // A value of another alternative falls to the generic refusal after the switch.
            if (!number) break;
            if (inRange(*number, key)) return true;
            NSLog("%@: refused %g for %s, which takes numbers from %g to %g", description(), *number, key.name, key.minimum,
                  key.maximum);
            return false;
        }
        case CIFilterValueKind::vector: {
            const CIVectorPtr* vector = std::get_if<CIVectorPtr>(&value);
            if (!vector) break;
            if (inRange((*vector)->X(), key) && inRange((*vector)->Y(), key)) return true;
            NSLog("%@: refused %@ for %s, whose components lie from %g to %g", description(), *vector, key.name, key.minimum,
                  key.maximum);
            return false;
        }
        case CIFilterValueKind::image: {
            if (std::holds_alternative<CIImagePtr>(value)) return true;
            break;
        }
    }
    NSLog("%@: refused a value for %s, which takes %s", description(), key.name, kindName(key.kind));
    return false;
}

void CIFilter::setValue(CIFilterValue value, const std::string& key) {
    const CIFilterKey* input = keyNamed(key);
    if (!input) {
        NSLog("%@: refused a value for the unknown key %s", description(), key);
        return;
    }
    if (!accepts(*input, value)) return;
    // Every nil form is stored as the empty alternative, the only form outputImage tests for.
    values_[key] = isNil(value) ? CIFilterValue{} : std::move(value);
}

CIFilterValue CIFilter::valueForKey(const std::string& key) const {
    // Handled before the key lookup because the output key is not among the description's inputs.
    if (key == kCIOutputImageKey) return outputImage();
    if (!keyNamed(key)) {
        NSLog("%@: there is no value for the unknown key %s", description(), key);
        return {};
    }
    const auto found = values_.find(key);
    // A known input with no entry, such as an image never set, answers nil.
    return found == values_.end() ? CIFilterValue{} : found->second;
}

CIImagePtr CIFilter::outputImage() const {
    std::vector<CIImagePtr> images;
    for (const CIFilterKey& key : description_.keys) {
        const auto found = values_.find(key.name);
        if (found == values_.end() || std::holds_alternative<std::monostate>(found->second)) {
            NSLog("%@: no output image while %s has no value", description(), key.name);
            return nullptr;
        }
        // Image inputs are gathered in key order, so the first image key gives the output its
        // extent.
        if (key.kind == CIFilterValueKind::image) images.push_back(std::get<CIImagePtr>(found->second));
    }
    // CIFilterValues only refers to values_, so makeKernel must read what it needs while it builds
    // the kernel.
    return CIImage::imageWithKernel(description_.makeKernel(CIFilterValues(values_)), std::move(images));
}

// Used as the %@ prefix of the log lines, for example <CIPixellate>.
std::string CIFilter::description() const { return "<" + description_.name + ">"; }
