#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "platform/graphics/CGContext.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"

// The screen drawn as the host draws a frame: the whole window into a new opaque bitmap of the
// screen's pixels.
inline void drawScreen(UIWindow& window) {
    const DeviceProfile& device = DeviceProfile::current();
    const CGContextRef context = CGBitmapContextCreate(static_cast<size_t>(device.screenSize.width * device.scale),
                                                       static_cast<size_t>(device.screenSize.height * device.scale),
                                                       true, device.scale);
    window.layoutIfNeeded();
    UIViewRenderer::renderTree(context, window);
    benchmark::DoNotOptimize(context);
}
