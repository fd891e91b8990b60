#pragma once

#include <memory>
#include <string>

class PushMessagingClient;

// What the push-messaging client tells its delegate. The method is optional.
class PushMessagingDelegate {
public:
    virtual ~PushMessagingDelegate() = default;

    // The client's own registration token, reported when the device token it is given changes.
    virtual void didReceiveRegistrationToken(const std::shared_ptr<PushMessagingClient>& messaging,
                                             const std::string& registrationToken);
};
