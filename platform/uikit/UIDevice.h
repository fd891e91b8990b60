#pragma once

#include <memory>
#include <string>

#include "platform/uikit/DeviceProfile.h"

// The device, as the selected device profile describes it.
class UIDevice {
public:
    static std::shared_ptr<UIDevice> currentDevice();

    UIUserInterfaceIdiom userInterfaceIdiom() const;
    // "iPhone" or "iPad".
    std::string model() const;
};
