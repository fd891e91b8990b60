#include "platform/uikit/DeviceProfile.h"

#include <array>

#include "platform/graphics/UIGraphics.h"

namespace {

const std::array<DeviceProfile, 3>& profiles() {
    static const std::array<DeviceProfile, 3> all{{
        {"phone", {375, 667}, 2, UIUserInterfaceIdiomPhone, "iPhone"},
        {"phone-tall", {375, 812}, 3, UIUserInterfaceIdiomPhone, "iPhone"},
        {"tablet", {768, 1024}, 2, UIUserInterfaceIdiomPad, "iPad"},
    }};
    return all;
}

DeviceProfile& selected() {
    static DeviceProfile profile = profiles()[1];
    return profile;
}

}  // namespace

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
    for (const DeviceProfile& profile : profiles()) {
        if (profile.name == name) return profile;
    }
    return std::nullopt;
}

const DeviceProfile& DeviceProfile::current() { return selected(); }

void DeviceProfile::select(const DeviceProfile& profile) {
    selected() = profile;
    UIGraphicsSetMainScreenScale(profile.scale);
}
