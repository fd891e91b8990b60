#pragma once

#include <string>

#include "platform/foundation/PayloadValue.h"

// What a notification carries: the whole user information of the push, and the title and body
// that a banner shows, taken from its "aps" "alert" entry (a string is the body; a dictionary
// gives "title" and "body").
class UNNotificationContent {
public:
    explicit UNNotificationContent(PayloadValue userInfo);

    const PayloadValue& userInfo() const { return userInfo_; }
    const std::string& title() const { return title_; }
    const std::string& body() const { return body_; }

private:
    PayloadValue userInfo_;
    std::string title_;
    std::string body_;
};
