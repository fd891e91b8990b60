/*
 * Makes shared two-component vectors and prints them as bracketed text.
 */
#include "platform/coreimage/CIVector.h"

#include "platform/foundation/NSLog.h"

std::shared_ptr<CIVector> CIVector::vectorWithX(CGFloat x, CGFloat y) {
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<CIVector>(new CIVector(x, y));
}

std::string CIVector::description() const { return NSStringWithFormat("[%g %g]", x_, y_); }
