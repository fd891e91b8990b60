#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGGeometry.h"

// A two-component vector, the kind of value a filter's centre takes.
class CIVector {
public:
    static std::shared_ptr<CIVector> vectorWithX(CGFloat x, CGFloat y);

    CGFloat X() const { return x_; }
    CGFloat Y() const { return y_; }
    std::string description() const;

private:
    CIVector(CGFloat x, CGFloat y) : x_(x), y_(y) {}

    CGFloat x_;
    CGFloat y_;
};

using CIVectorPtr = std::shared_ptr<CIVector>;
