#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/coreimage/CIFilterDescription.h"
#include "platform/coreimage/CIImage.h"

// The keys of the filters' inputs and output, with the platform's strings.
inline const std::string kCIInputImageKey = "inputImage";
inline const std::string kCIInputRadiusKey = "inputRadius";
inline const std::string kCIInputCenterKey = "inputCenter";
inline const std::string kCIInputAngleKey = "inputAngle";
inline const std::string kCIInputScaleKey = "inputScale";
inline const std::string kCIInputShadingImageKey = "inputShadingImage";
inline const std::string kCIOutputImageKey = "outputImage";

// A named image filter: its inputs are set by key, and its output image is a recipe over them that
// a context renders. A new filter starts with its defaults. Mistakes (an unknown key, a value of
// the wrong kind or outside what the filter can use, a missing input image) are refused with one
// log line and change nothing.
class CIFilter {
public:
    // nullptr, after a log line, for a name no filter has.
    static std::shared_ptr<CIFilter> filterWithName(const std::string& name);

    void setDefaults();
    void setValue(CIFilterValue value, const std::string& key);
    void setValue(double number, const std::string& key) { setValue(CIFilterValue{number}, key); }
    // An input's value, or the output image for kCIOutputImageKey; nothing for an unknown key.
    CIFilterValue valueForKey(const std::string& key) const;
    // nullptr, after a log line, while an input has no value.
    CIImagePtr outputImage() const;

    const std::string& name() const { return description_.name; }
    std::string description() const;

private:
    explicit CIFilter(const CIFilterDescription& description) : description_(description) {}
    const CIFilterKey* keyNamed(const std::string& key) const;
    bool accepts(const CIFilterKey& key, const CIFilterValue& value) const;

    const CIFilterDescription& description_;
    std::map<std::string, CIFilterValue> values_;
};

using CIFilterPtr = std::shared_ptr<CIFilter>;
