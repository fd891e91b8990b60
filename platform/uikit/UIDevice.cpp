#include "platform/uikit/UIDevice.h"

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static const auto device = std::make_shared<UIDevice>();
    return device;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const { return DeviceProfile::current().idiom; }

std::string UIDevice::model() const { return DeviceProfile::current().model; }
