#pragma once

#include <optional>
#include <string>

#include "platform/graphics/CGGeometry.h"

enum UIUserInterfaceIdiom {
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

// The device the application pretends to run on: its screen in points, the screen's scale and
// the kind of device. UIScreen and UIDevice answer from the selected profile.
struct DeviceProfile {
    std::string name;
    CGSize screenSize;
    CGFloat scale;
    UIUserInterfaceIdiom idiom;
    std::string model;

    // "phone", "phone-tall" or "tablet"; nothing for any other name.
    static std::optional<DeviceProfile> named(const std::string& name);
    // The selected profile; "phone-tall" until a host selects another.
    static const DeviceProfile& current();
    // Hosts call this once at start-up; it also sets the scale that image contexts take by default.
    static void select(const DeviceProfile& profile);
};
