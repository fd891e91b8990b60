#pragma once

#include <gtest/gtest.h>

#include "controls/HSBColor.h"

// Compares every component within the tolerance, naming the component that differs.
inline void expectColorNear(const HSBColor& actual, const HSBColor& expected, CGFloat tolerance = 1e-9) {
    EXPECT_NEAR(actual.hue, expected.hue, tolerance) << "hue";
    EXPECT_NEAR(actual.saturation, expected.saturation, tolerance) << "saturation";
    EXPECT_NEAR(actual.brightness, expected.brightness, tolerance) << "brightness";
}
