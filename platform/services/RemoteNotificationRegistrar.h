#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/services/PushEndpoint.h"

class NSError;

// What `registerForRemoteNotifications` does on this platform: open the push endpoint, whose
// payloads go to the notification routing, and hand back the device token. The application object
// calls it and forwards the outcome to its delegate's did-register or did-fail-to-register method.
class RemoteNotificationRegistrar {
public:
    using TokenHandler = std::function<void(const NSData& deviceToken)>;
    using FailureHandler = std::function<void(const std::shared_ptr<NSError>& error)>;

    // The application's registrar: the endpoint in PushEndpoint::defaultDirectory(), the token in
    // defaultDeviceTokenPath(), payloads delivered to
    // UNUserNotificationCenter::currentNotificationCenter().
    static RemoteNotificationRegistrar& shared();

    RemoteNotificationRegistrar(std::string endpointDirectory, std::string tokenPath,
                                PushEndpoint::PayloadHandler deliver);

    // Calls exactly one of the handlers before it returns: the token when the endpoint listens
    // (at once when it already did), the error otherwise. The application object may post them to
    // the main queue to keep the platform's timing. A failed registration leaves nothing open, so
    // a later call tries afresh.
    void registerForRemoteNotifications(const TokenHandler& didRegister, const FailureHandler& didFail);
    void unregisterForRemoteNotifications() { endpoint_.reset(); }
    bool isRegisteredForRemoteNotifications() const { return endpoint_ != nullptr; }

    // The open endpoint, or nullptr.
    const std::shared_ptr<PushEndpoint>& endpoint() const { return endpoint_; }

private:
    std::string endpointDirectory_;
    std::string tokenPath_;
    PushEndpoint::PayloadHandler deliver_;
    std::shared_ptr<PushEndpoint> endpoint_;
};
