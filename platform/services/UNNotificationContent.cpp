#include "platform/services/UNNotificationContent.h"

#include <utility>

namespace {

std::string stringAt(const PayloadValue* dictionary, std::string_view key) {
    const PayloadValue* value = dictionary ? dictionary->objectForKey(key) : nullptr;
    return value && value->isString() ? value->stringValue() : std::string();
}

}  // namespace

UNNotificationContent::UNNotificationContent(PayloadValue userInfo) : userInfo_(std::move(userInfo)) {
    const PayloadValue* aps = userInfo_.objectForKey("aps");
    const PayloadValue* alert = aps ? aps->objectForKey("alert") : nullptr;
    if (!alert) return;
    if (alert->isString()) {
        body_ = alert->stringValue();
    } else {
        title_ = stringAt(alert, "title");
        body_ = stringAt(alert, "body");
    }
}
