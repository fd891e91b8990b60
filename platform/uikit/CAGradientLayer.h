#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/CALayer.h"

inline const std::string kCAGradientLayerAxial = "axial";

// A layer that fills its bounds with a linear gradient between its colours. Start and end points
// are in unit coordinates of the bounds; without locations the colours are spread evenly.
class CAGradientLayer : public CALayer {
public:
    const std::vector<CGColorRef>& colors() const { return colors_; }
    void setColors(std::vector<CGColorRef> colors) { colors_ = std::move(colors); }
    const std::optional<std::vector<double>>& locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> locations) { locations_ = std::move(locations); }
    CGPoint startPoint() const { return startPoint_; }
    void setStartPoint(CGPoint point) { startPoint_ = point; }
    CGPoint endPoint() const { return endPoint_; }
    void setEndPoint(CGPoint point) { endPoint_ = point; }
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

    void drawInContext(const CGContextRef& context) override;

private:
    std::vector<CGColorRef> colors_;
    std::optional<std::vector<double>> locations_;
    CGPoint startPoint_{0.5, 0};
    CGPoint endPoint_{0.5, 1};
    std::string type_ = kCAGradientLayerAxial;
};
