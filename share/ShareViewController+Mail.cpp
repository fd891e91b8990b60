#include "platform/foundation/NSLog.h"
#include "share/ShareViewController.h"

void ShareViewController::imessageButton(const std::shared_ptr<UIButton>&) {
    NSLog("Sending messages is not available yet");
}

void ShareViewController::emailButton(const std::shared_ptr<UIButton>&) {
    NSLog("Sending mail is not available yet");
}
