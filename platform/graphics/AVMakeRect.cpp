#include "platform/graphics/AVMakeRect.h"

#include <algorithm>
#include <cmath>

CGRect AVMakeRectWithAspectRatioInsideRect(CGSize aspectRatio, CGRect boundingRect) {
    const CGRect bounds = CGRectStandardize(boundingRect);
    const CGFloat ratioWidth = std::fabs(aspectRatio.width);
    const CGFloat ratioHeight = std::fabs(aspectRatio.height);
    const CGFloat midX = CGRectGetMidX(bounds);
    const CGFloat midY = CGRectGetMidY(bounds);
    if (ratioWidth == 0 || ratioHeight == 0 || !std::isfinite(ratioWidth) || !std::isfinite(ratioHeight)) {
        return CGRectMake(midX, midY, 0, 0);
    }
    const CGFloat scale = std::min(bounds.size.width / ratioWidth, bounds.size.height / ratioHeight);
    const CGFloat width = ratioWidth * scale;
    const CGFloat height = ratioHeight * scale;
    return CGRectMake(midX - width / 2, midY - height / 2, width, height);
}
