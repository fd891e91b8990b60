#include "platform/foundation/NSLog.h"
#include "text/TextViewController.h"

void TextViewController::setupColorDots() {}

void TextViewController::buildColorDots() {}

void TextViewController::buttonTappedWithSender(const std::shared_ptr<UIButton>&) {
    NSLog("The colour dots are not built yet");
}

void TextViewController::centerColorDot(const std::shared_ptr<UIButton>&) {}
