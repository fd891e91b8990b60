#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/NSData.h"
#include "platform/services/PushMessagingDelegate.h"

// The push-messaging client that the application hands its device token to. With no messaging
// service behind it, it keeps the token in memory (never on disk and never in the log) and derives
// its own registration token from it, which it reports to its delegate. Used from the main thread.
class PushMessagingClient : public std::enable_shared_from_this<PushMessagingClient> {
public:
    // The shared instance.
    static std::shared_ptr<PushMessagingClient> messaging();

    // The delegate is held weakly.
    void setDelegate(std::weak_ptr<PushMessagingDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PushMessagingDelegate> delegate() const { return delegate_.lock(); }

    void setAPNSToken(const NSData& token);
    const std::optional<NSData>& APNSToken() const { return apnsToken_; }
    // The client's registration token: the device token in lowercase hexadecimal; nothing before a
    // device token was set.
    std::optional<std::string> registrationToken() const;

private:
    std::weak_ptr<PushMessagingDelegate> delegate_;
    std::optional<NSData> apnsToken_;
};
