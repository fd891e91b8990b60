#include "platform/services/RemoteNotificationRegistrar.h"

#include <optional>
#include <utility>

#include "platform/foundation/NSError.h"
#include "platform/services/private/DeviceToken.h"
#include "platform/services/UNUserNotificationCenter.h"

RemoteNotificationRegistrar& RemoteNotificationRegistrar::shared() {
    // Never destroyed: its endpoint thread must not be torn down while static destructors run.
    static RemoteNotificationRegistrar* const registrar = new RemoteNotificationRegistrar(
        PushEndpoint::defaultDirectory(), defaultDeviceTokenPath(), [](PayloadValue userInfo) {
            UNUserNotificationCenter::currentNotificationCenter()->deliverRemoteNotification(std::move(userInfo));
        });
    return *registrar;
}

RemoteNotificationRegistrar::RemoteNotificationRegistrar(std::string endpointDirectory, std::string tokenPath,
                                                         PushEndpoint::PayloadHandler deliver)
    : endpointDirectory_(std::move(endpointDirectory)), tokenPath_(std::move(tokenPath)), deliver_(std::move(deliver)) {}

void RemoteNotificationRegistrar::registerForRemoteNotifications(const TokenHandler& didRegister,
                                                                 const FailureHandler& didFail) {
    std::shared_ptr<NSError> error;
    const std::optional<NSData> token = loadOrCreateDeviceToken(tokenPath_, &error);
    if (token && !endpoint_) endpoint_ = PushEndpoint::open(endpointDirectory_, deliver_, &error);
    if (!token || !endpoint_) {
        if (didFail) didFail(error);
        return;
    }
    if (didRegister) didRegister(*token);
}
