#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIResponder.h"

class RemoteNotificationRegistrar;
class UIApplicationBannerView;
class UNNotification;
class UIWindow;

enum UIApplicationState {
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2,
};

// The options of openURL; this platform reads none of them.
using UIApplicationOpenURLOptions = std::map<std::string, std::string>;

// The running application: its delegate, its key window, its state, its icon badge, and the calls
// that reach outside the program (remote notifications, other applications by URL).
//
// The hosts drive it: they launch it with a delegate and the main interface's window, and report
// the window's focus and visibility, from which the application state and the delegate's calls
// follow. It is the last responder of every chain; after it comes its delegate, when the delegate
// is itself a responder.
class UIApplication : public UIResponder {
public:
    static std::shared_ptr<UIApplication> sharedApplication();

    std::shared_ptr<UIResponder> nextResponder() const override;

    // The application owns its delegate for as long as it runs.
    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_; }
    void setKeyWindow(std::shared_ptr<UIWindow> window) { keyWindow_ = std::move(window); }

    UIApplicationState applicationState() const { return state_; }

    // The badge is shown in the window's title: "quillabrontexa", or "quillabrontexa (5)" for a
    // badge of 5. Zero or less shows no number.
    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long number);
    std::string windowTitle() const;
    // The host's window follows the title through this.
    void setWindowTitleObserver(std::function<void(const std::string& title)> observer);

    // Opens the push endpoint; the delegate hears of the device token or of the error on the main
    // queue, as on the platform.
    void registerForRemoteNotifications();
    // Tests and hosts with their own endpoint folder use another registrar than the shared one.
    void setRemoteNotificationRegistrar(RemoteNotificationRegistrar* registrar) { registrar_ = registrar; }

    // True exactly when the desktop has a handler for the URL's scheme.
    bool canOpenURL(const std::string& url) const;
    // Hands the URL to the desktop's handler; completion (when given) learns on the main queue
    // whether it was launched.
    void openURL(const std::string& url, const UIApplicationOpenURLOptions& options,
                 std::function<void(bool success)> completion);

    // Where the image picker finds photos (by default the desktop's Pictures folder) and where the
    // photo album saves them (by default a folder inside it). The hosts' --photos and --album set them.
    std::string photoLibraryDirectory() const;
    void setPhotoLibraryDirectory(std::string directory) { photoLibraryDirectory_ = std::move(directory); }
    std::string photoAlbumDirectory() const;
    void setPhotoAlbumDirectory(std::string directory) { photoAlbumDirectory_ = std::move(directory); }

    // The hosts' side. Launching hands the window to the delegate, installs the notification
    // centre's hooks and runs didFinishLaunchingWithOptions; the application is then inactive until
    // its window gains focus. Terminating tells the delegate, closes the push endpoint, and leaves
    // the application without delegate, window or hooks, ready for another launch.
    void launch(std::shared_ptr<UIApplicationDelegate> delegate, std::shared_ptr<UIWindow> window);
    void windowDidGainFocus();
    void windowDidLoseFocus();
    void windowDidHide();
    void terminate();

    // The in-app banner on screen, if any (tests and automation look at it).
    std::shared_ptr<UIApplicationBannerView> bannerView() const { return banner_; }

private:
    void installNotificationHooks();
    // The one-time question of the notification centre, as an alert over the front screen.
    void askForNotificationPermission(const std::function<void(bool granted)>& answer);
    void removeNotificationHooks();
    void showBanner(const std::shared_ptr<UNNotification>& notification);
    void removeBanner(const UIApplicationBannerView* banner);
    void deliverToDelegate(const PayloadValue& userInfo);

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::shared_ptr<UIWindow> keyWindow_;
    std::shared_ptr<UIApplicationBannerView> banner_;
    UIApplicationState state_ = UIApplicationStateInactive;
    long badgeNumber_ = 0;
    std::function<void(const std::string&)> titleObserver_;
    RemoteNotificationRegistrar* registrar_ = nullptr;
    std::string photoLibraryDirectory_;
    std::string photoAlbumDirectory_;
};
