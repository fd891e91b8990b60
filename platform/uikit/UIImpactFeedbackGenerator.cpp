#include "platform/uikit/UIImpactFeedbackGenerator.h"

namespace {

std::vector<UIImpactFeedbackStyle>& impacts() {
    static std::vector<UIImpactFeedbackStyle> recorded;
    return recorded;
}

}  // namespace

void UIImpactFeedbackGenerator::impactOccurred() { impacts().push_back(style_); }

const std::vector<UIImpactFeedbackStyle>& UIImpactFeedbackGenerator::recordedImpacts() { return impacts(); }

void UIImpactFeedbackGenerator::clearRecordedImpacts() { impacts().clear(); }
