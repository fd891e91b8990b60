#include "platform/uikit/UIApplication.h"

#include <gio/gio.h>

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/TemporaryFolderCleanup.h"
#include "platform/services/CompletionHandler.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNNotification.h"
#include "platform/services/UNNotificationContent.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/private/UIApplicationBannerView.h"
#include "platform/uikit/UIWindow.h"

namespace {

constexpr const char* kApplicationName = "quillabrontexa";
constexpr double kBannerSeconds = 4;

std::string picturesDirectory() {
    if (const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) return pictures;
    return stringByAppendingPathComponent(g_get_home_dir(), "Pictures");
}

}  // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    static const auto application = std::make_shared<UIApplication>();
    return application;
}

std::shared_ptr<UIResponder> UIApplication::nextResponder() const {
    return std::dynamic_pointer_cast<UIResponder>(delegate_);
}

void UIApplication::setApplicationIconBadgeNumber(long number) {
    badgeNumber_ = number;
    if (titleObserver_) titleObserver_(windowTitle());
}

std::string UIApplication::windowTitle() const {
    if (badgeNumber_ <= 0) return kApplicationName;
    return std::string(kApplicationName) + " (" + std::to_string(badgeNumber_) + ")";
}

void UIApplication::setWindowTitleObserver(std::function<void(const std::string&)> observer) {
    titleObserver_ = std::move(observer);
    if (titleObserver_) titleObserver_(windowTitle());
}

void UIApplication::registerForRemoteNotifications() {
    RemoteNotificationRegistrar& registrar = registrar_ ? *registrar_ : RemoteNotificationRegistrar::shared();
    std::weak_ptr<UIApplication> weakSelf = std::static_pointer_cast<UIApplication>(shared_from_this());
    registrar.registerForRemoteNotifications(
        [weakSelf](const NSData& token) {
            dispatch_async(dispatch_get_main_queue(), [weakSelf, token] {
                auto self = weakSelf.lock();
                if (self && self->delegate_)
                    self->delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*self, token);
            });
        },
        [weakSelf](const std::shared_ptr<NSError>& error) {
            dispatch_async(dispatch_get_main_queue(), [weakSelf, error] {
                auto self = weakSelf.lock();
                if (self && self->delegate_)
                    self->delegate_->didFailToRegisterForRemoteNotificationsWithError(*self, error);
            });
        });
}

bool UIApplication::canOpenURL(const std::string& url) const {
    const auto parsed = NSURL::URLWithString(url);
    return parsed && DesktopServices::shared()->defaultApplicationForURLScheme(parsed->scheme()).has_value();
}

void UIApplication::openURL(const std::string& url, const UIApplicationOpenURLOptions&,
                            std::function<void(bool)> completion) {
    DesktopServices::shared()->openURL(url, [completion = std::move(completion)](const LaunchResult& result) {
        if (completion) completion(result.launched);
    });
}

std::string UIApplication::photoLibraryDirectory() const {
    return photoLibraryDirectory_.empty() ? picturesDirectory() : photoLibraryDirectory_;
}

std::string UIApplication::photoAlbumDirectory() const {
    if (!photoAlbumDirectory_.empty()) return photoAlbumDirectory_;
    return stringByAppendingPathComponent(picturesDirectory(), kApplicationName);
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, std::shared_ptr<UIWindow> window) {
    delegate_ = std::move(delegate);
    keyWindow_ = std::move(window);
    state_ = UIApplicationStateInactive;
    removeStaleTemporaryFiles(kTemporaryFileLifetimeSeconds);
    installNotificationHooks();
    if (!delegate_) return;
    if (keyWindow_) delegate_->setWindow(keyWindow_);
    delegate_->didFinishLaunchingWithOptions(*this, {});
    // A delegate that builds its own window instead of taking the main interface's hands it over here.
    if (!keyWindow_) keyWindow_ = delegate_->window();
}

void UIApplication::windowDidGainFocus() {
    if (state_ == UIApplicationStateActive) return;
    if (state_ == UIApplicationStateBackground && delegate_) delegate_->applicationWillEnterForeground(*this);
    state_ = UIApplicationStateActive;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
}

void UIApplication::windowDidLoseFocus() {
    if (state_ != UIApplicationStateActive) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    state_ = UIApplicationStateInactive;
}

void UIApplication::windowDidHide() {
    windowDidLoseFocus();
    if (state_ == UIApplicationStateBackground) return;
    state_ = UIApplicationStateBackground;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
}

void UIApplication::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    removeNotificationHooks();
    RemoteNotificationRegistrar& registrar = registrar_ ? *registrar_ : RemoteNotificationRegistrar::shared();
    registrar.unregisterForRemoteNotifications();
    if (banner_) banner_->removeFromSuperview();
    banner_.reset();
    keyWindow_.reset();
    delegate_.reset();
    titleObserver_ = nullptr;
    state_ = UIApplicationStateInactive;
}

void UIApplication::installNotificationHooks() {
    const auto center = UNUserNotificationCenter::currentNotificationCenter();
    std::weak_ptr<UIApplication> weakSelf = std::static_pointer_cast<UIApplication>(shared_from_this());
    center->setActiveStateHook([weakSelf] {
        auto self = weakSelf.lock();
        return self && self->state_ == UIApplicationStateActive;
    });
    center->setBannerHook(
        [weakSelf](const std::shared_ptr<UNNotification>& notification, UNNotificationPresentationOptions) {
            if (auto self = weakSelf.lock()) self->showBanner(notification);
        });
    center->setRemoteNotificationHook([weakSelf](const PayloadValue& userInfo) {
        if (auto self = weakSelf.lock()) self->deliverToDelegate(userInfo);
    });
    center->setPromptHook([weakSelf](UNAuthorizationOptions, std::function<void(bool)> answer) {
        // The question waits for the next turn of the run loop: a request made while launching
        // comes before the first screen is on view, and the alert needs a screen to cover.
        dispatch_async(dispatch_get_main_queue(), [weakSelf, answer = std::move(answer)] {
            if (auto self = weakSelf.lock()) self->askForNotificationPermission(answer);
        });
    });
}

void UIApplication::askForNotificationPermission(const std::function<void(bool granted)>& answer) {
    std::shared_ptr<UIViewController> presenter = keyWindow_ ? keyWindow_->rootViewController() : nullptr;
    while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
    if (!presenter) {
        NSLog("Cannot ask for permission to send notifications: there is no screen to ask on");
        return;
    }
    auto alert = UIAlertController::alertControllerWithTitle(
        std::string("\u201c") + kApplicationName + "\u201d Would Like to Send You Notifications",
        "Notifications may include alerts, sounds and icon badges.", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("Don't Allow", UIAlertActionStyleDefault,
                                                    [answer](const auto&) { answer(false); }));
    alert->addAction(
        UIAlertAction::actionWithTitle("Allow", UIAlertActionStyleDefault, [answer](const auto&) { answer(true); }));
    presenter->presentViewController(alert, true);
}

void UIApplication::removeNotificationHooks() {
    const auto center = UNUserNotificationCenter::currentNotificationCenter();
    center->setPromptHook(nullptr);
    center->setActiveStateHook(nullptr);
    center->setBannerHook(nullptr);
    center->setRemoteNotificationHook(nullptr);
}

void UIApplication::showBanner(const std::shared_ptr<UNNotification>& notification) {
    if (!keyWindow_) return;
    if (banner_) banner_->removeFromSuperview();
    const UNNotificationContent& content = *notification->request()->content();
    std::weak_ptr<UIApplication> weakSelf = std::static_pointer_cast<UIApplication>(shared_from_this());
    auto banner = std::make_shared<UIApplicationBannerView>(content.title(), content.body(), [weakSelf, notification] {
        auto self = weakSelf.lock();
        if (!self || !self->banner_) return;
        self->removeBanner(self->banner_.get());
        UNUserNotificationCenter::currentNotificationCenter()->bannerTapped(notification);
    });
    banner->placeInWidth(keyWindow_->bounds().size.width);
    keyWindow_->addSubview(banner);
    banner_ = banner;
    std::weak_ptr<UIApplicationBannerView> weakBanner = banner;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(kBannerSeconds * NSEC_PER_SEC)),
                   dispatch_get_main_queue(), [weakSelf, weakBanner] {
                       auto self = weakSelf.lock();
                       auto expired = weakBanner.lock();
                       if (self && expired) self->removeBanner(expired.get());
                   });
}

void UIApplication::removeBanner(const UIApplicationBannerView* banner) {
    if (!banner_ || banner_.get() != banner) return;
    banner_->removeFromSuperview();
    banner_.reset();
}

void UIApplication::deliverToDelegate(const PayloadValue& userInfo) {
    if (!delegate_) return;
    delegate_->didReceiveRemoteNotification(
        *this, userInfo,
        makeCompletionHandler<UIBackgroundFetchResult>(
            "application:didReceiveRemoteNotification:fetchCompletionHandler:", [](UIBackgroundFetchResult) {}));
}
