#pragma once

#include <vector>

enum UIImpactFeedbackStyle {
    UIImpactFeedbackStyleLight = 0,
    UIImpactFeedbackStyleMedium = 1,
    UIImpactFeedbackStyleHeavy = 2,
};

// Haptic feedback. A desktop has no actuator to drive, so each impact is recorded instead, in
// one list for the whole program, where tests can see it.
class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyleMedium) : style_(style) {}

    void prepare() {}
    void impactOccurred();

    static const std::vector<UIImpactFeedbackStyle>& recordedImpacts();
    static void clearRecordedImpacts();

private:
    UIImpactFeedbackStyle style_;
};
