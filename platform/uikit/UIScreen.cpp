#include "platform/uikit/UIScreen.h"

#include "platform/uikit/DeviceProfile.h"

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    static const auto screen = std::make_shared<UIScreen>();
    return screen;
}

CGRect UIScreen::bounds() const { return {{}, DeviceProfile::current().screenSize}; }

CGFloat UIScreen::scale() const { return DeviceProfile::current().scale; }
