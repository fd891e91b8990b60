#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"
#include "share/ShareViewController.h"
#include "tests/support/QuarteredPicture.h"
#include "tests/support/TempDirectory.h"

// A storyboard holding the share screen's scene file, as the main storyboard includes it.
inline std::shared_ptr<UIStoryboard> shareStoryboard() {
    std::ifstream file(std::string(QB_RESOURCES_DIR) + "/scenes/ShareViewController.json");
    const auto scenes = nlohmann::json::parse(file);
    const nlohmann::json document = {{"referenceSize", {375, 812}},
                                       {"initialScene", "ShareViewController"},
                                       {"scenes", scenes.at("scenes")}};
    std::string error;
    auto storyboard = UIStoryboard::storyboardWithJSON(document.dump(), "Share", &error);
    EXPECT_NE(storyboard, nullptr) << error;
    return storyboard;
}

// The mask editor's situation: a screen inside a navigation controller in a window on the virtual
// clock, presenting the share screen over its context. Saves go to an album folder of the test's
// own, and the hand-off files into a container of its own.
class ShareScreenHarness : public ::testing::Test {
protected:
    ShareScreenHarness() {
        Clock::useVirtualTime();
        NSSetHomeDirectory((folder.path() / "container").string());
        UIApplication::sharedApplication()->setPhotoAlbumDirectory(albumDirectory().string());
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        editor = std::make_shared<UIViewController>();
        navigation = UINavigationController::navigationControllerWithRootViewController(editor);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    ~ShareScreenHarness() override {
        settle();
        UIApplication::sharedApplication()->setPhotoAlbumDirectory("");
        NSSetHomeDirectory("");
    }

    std::filesystem::path albumDirectory() const { return folder.path() / "Album"; }

    std::shared_ptr<ShareViewController> makeShareScreen() {
        const auto storyboard = shareStoryboard();
        auto share = std::dynamic_pointer_cast<ShareViewController>(
            storyboard ? storyboard->instantiateViewControllerWithIdentifier("ShareViewController") : nullptr);
        EXPECT_NE(share, nullptr);
        return share;
    }

    // The screen as the editors present it: picture handed over, current context, animated.
    std::shared_ptr<ShareViewController> presentShareScreen(UIImagePtr picture) {
        auto share = makeShareScreen();
        share->setFinalImage(std::move(picture));
        share->setModalPresentationStyle(UIModalPresentationCurrentContext);
        editor->presentViewController(share, true);
        settle();
        return share;
    }

    // Longer than any transition and than any save, so whatever was started has finished; then
    // the layout pass that a host would run before drawing.
    void settle() {
        NSRunLoop::main().runFor(1);
        window->layoutIfNeeded();
    }

    void tap(CGPoint point) {
        window->touchDispatcher()->touchDown(point);
        window->touchDispatcher()->touchUp(point);
    }
    void tap(const std::shared_ptr<UIView>& view) {
        const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    }

    // The first button under root, depth first, whose normal title is the given one.
    static std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& root, const std::string& title) {
        for (const auto& subview : root->subviews()) {
            const auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button && button->titleForState(UIControlStateNormal) == title) return button;
            if (auto found = buttonTitled(subview, title)) return found;
        }
        return nullptr;
    }

    // The alert the screen shows now, or nullptr.
    static std::shared_ptr<UIAlertController> shownAlert(const std::shared_ptr<UIViewController>& screen) {
        return std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    }
    // Taps the alert's one "OK" and lets it close.
    void tapOK(const std::shared_ptr<UIAlertController>& alert) {
        ASSERT_EQ(alert->actionButtons().size(), 1u);
        ASSERT_EQ(alert->actionButtons()[0]->titleForState(UIControlStateNormal), "OK");
        tap(alert->actionButtons()[0]);
        settle();
    }

    std::vector<std::filesystem::path> albumFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(albumDirectory(), error)) {
            if (entry.path().filename().string().front() != '.') files.push_back(entry.path());
        }
        return files;
    }

    TempDirectory folder;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> editor;
    std::shared_ptr<UINavigationController> navigation;
};
