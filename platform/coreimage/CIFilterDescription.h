#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/coreimage/CIImage.h"
#include "platform/coreimage/CIKernel.h"
#include "platform/coreimage/CIVector.h"

// A filter's input or output value: nothing (nil), a number, a vector or an image.
using CIFilterValue = std::variant<std::monostate, double, CIVectorPtr, CIImagePtr>;

enum class CIFilterValueKind { number, vector, image };

// One input of a filter: its key, what kind of value it takes, its default (none for images) and,
// for numbers and for each component of a vector, the range the pixel routine can work with.
struct CIFilterKey {
    std::string name;
    CIFilterValueKind kind;
    CIFilterValue defaultValue;
    double minimum = 0;
    double maximum = 0;
};

// The input values of one filter, every key set to a value of its kind.
class CIFilterValues {
public:
    explicit CIFilterValues(const std::map<std::string, CIFilterValue>& values) : values_(values) {}
    double number(const std::string& key) const { return std::get<double>(values_.at(key)); }
    const CIVector& vector(const std::string& key) const { return *std::get<CIVectorPtr>(values_.at(key)); }

private:
    const std::map<std::string, CIFilterValue>& values_;
};

// A filter by name: its inputs, in order (the image inputs become the pixel routine's inputs in this
// order, the first being the one whose extent the output keeps), and how to make its pixel routine.
struct CIFilterDescription {
    std::string name;
    std::vector<CIFilterKey> keys;
    std::function<std::shared_ptr<const CIKernel>(const CIFilterValues&)> makeKernel;
};

// The filters this program has, each defined in its own file.
const CIFilterDescription& CICrystallizeDescription();
const CIFilterDescription& CIPointillizeDescription();
const CIFilterDescription& CIMotionBlurDescription();
const CIFilterDescription& CIPixellateDescription();
const CIFilterDescription& CIShadedMaterialDescription();
