#include "app/MainInterface.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<UIWindow> loadMainInterface() {
    const auto storyboard = UIStoryboard::storyboardWithName("Main");
    if (!storyboard) return nullptr;
    const auto root = storyboard->instantiateInitialViewController();
    if (!root) return nullptr;
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    window->setRootViewController(root);
    std::weak_ptr<UIWindow> weakWindow = window;
    dispatch_async(dispatch_get_main_queue(), [weakWindow] {
        if (const auto shown = weakWindow.lock()) shown->makeKeyAndVisible();
    });
    return window;
}
