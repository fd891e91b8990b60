#include "platform/foundation/NSLog.h"
#include "share/ShareViewController.h"

void ShareViewController::printbutton(const std::shared_ptr<UIButton>&) {
    NSLog("Printing is not available yet");
}
