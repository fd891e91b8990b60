#include <gtest/gtest.h>

#include <cstddef>

#include "controls/ColorSlider.h"
#include "controls/DefaultPreviewView.h"
#include "controls/GradientView.h"

namespace {

// Nothing in the program decodes archives, so any reference serves as the coder: each initialiser
// stops the program before it could read from it.
NSCoder& standInCoder() {
    alignas(std::max_align_t) static char storage[16];
    return *reinterpret_cast<NSCoder*>(storage);
}

TEST(ArchiveInitialiserDeathTest, EachControlRefusesToBeDecoded) {
    EXPECT_DEATH(GradientView{standInCoder()}, "fatal error: init\\(coder:\\) has not been implemented");
    EXPECT_DEATH(DefaultPreviewView{standInCoder()}, "fatal error: init\\(coder:\\) has not been implemented");
    EXPECT_DEATH(ColorSlider{standInCoder()},
                 "fatal error: init\\(coder:\\) and storyboards are unsupported, use init\\(orientation:\\) "
                 "instead\\.");
}

}  // namespace
