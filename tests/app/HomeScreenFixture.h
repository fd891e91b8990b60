#pragma once

#include <memory>
#include <string>

#include "app/ViewController.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIStoryboard.h"
#include "tests/uikit/ViewControllerTestHarness.h"

// An opaque black picture of `size` points whose bitmap is a tenth as large in each direction: the
// home screen only looks at the size in points, and small bitmaps keep the tests fast.
inline UIImagePtr photoOfSize(CGSize size) {
    const CGContextRef context = CGBitmapContextCreate(static_cast<size_t>(size.width / 10),
                                                       static_cast<size_t>(size.height / 10), true, 1);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(context), 0.1);
}

// Selects a device profile for as long as it lives; a base of the fixture, so that the profile is
// in place before the harness sizes its window to the screen.
struct SelectedDevice {
    explicit SelectedDevice(const DeviceProfile& device) { DeviceProfile::select(device); }
    ~SelectedDevice() { DeviceProfile::select(*DeviceProfile::named("phone-tall")); }
};

// The main storyboard's navigation controller with the home screen, shown in a window of the
// selected device profile's screen. Each test starts with no picture picked.
class HomeScreenFixture : private SelectedDevice, public ViewControllerHarness {
protected:
    HomeScreenFixture() : HomeScreenFixture(*DeviceProfile::named("phone-tall")) {}
    // Another storyboard than the main one stands in for it when given.
    explicit HomeScreenFixture(const DeviceProfile& device, std::shared_ptr<UIStoryboard> board = nullptr)
        : SelectedDevice(device) {
        pickedImage = nullptr;
        storyboard = board ? std::move(board) : UIStoryboard::storyboardWithName("Main");
        navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard->instantiateInitialViewController());
        home = std::dynamic_pointer_cast<ViewController>(navigation->topViewController());
        show(navigation);
        settle();
    }
    ~HomeScreenFixture() {
        settle();
        pickedImage = nullptr;
    }

    std::shared_ptr<UIButton> button(long tag) const {
        return std::dynamic_pointer_cast<UIButton>(home->view()->viewWithTag(tag));
    }

    std::shared_ptr<UIStoryboard> storyboard;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<ViewController> home;
};
