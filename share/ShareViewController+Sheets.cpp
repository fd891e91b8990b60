#include "platform/foundation/NSLog.h"
#include "share/ShareViewController.h"

void ShareViewController::fbShare(const std::shared_ptr<UIButton>&) { NSLog("fb"); }
void ShareViewController::twitterShare(const std::shared_ptr<UIButton>&) { NSLog("twitter"); }
void ShareViewController::moreButton(const std::shared_ptr<UIButton>&) { NSLog("more"); }
