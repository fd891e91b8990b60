#include "platform/foundation/NSLog.h"
#include "text/TextViewController.h"

void TextViewController::setupSliders() {}

void TextViewController::opacitySliderAction(const std::shared_ptr<UISlider>&) {
    NSLog("The opacity slider is not built yet");
}

void TextViewController::shadowSliderAction(const std::shared_ptr<UISlider>&) {
    NSLog("The shadow slider is not built yet");
}

void TextViewController::SpacingVSliderAction(const std::shared_ptr<UISlider>&) {
    NSLog("The line-spacing slider is not built yet");
}

void TextViewController::SpacingHSliderAction(const std::shared_ptr<UISlider>&) {
    NSLog("The letter-spacing slider is not built yet");
}

void TextViewController::sizeSliderAction(const std::shared_ptr<UISlider>&) { NSLog("The size slider is not built yet"); }
