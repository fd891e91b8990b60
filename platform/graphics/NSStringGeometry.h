#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/CGGeometry.h"

// "{x, y}", each number the shortest decimal that reads back as exactly the same double, so a
// point survives a trip through text unchanged: {12, 30.5}, {-0, 5e-324}.
std::string NSStringFromCGPoint(CGPoint point);

// Reads text of the form "{x, y}" (white space allowed around the parts); any other text gives
// {0, 0}, as the platform does.
CGPoint CGPointFromString(std::string_view text);
