#include <gtest/gtest.h>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIImpactFeedbackGenerator.h"
#include "platform/uikit/UIScreen.h"

namespace {

TEST(ViewDevice, ProfilesDescribeScreenAndDevice) {
    struct Case {
        const char* name;
        CGSize size;
        CGFloat scale;
        UIUserInterfaceIdiom idiom;
        const char* model;
    };
    const Case cases[] = {
        {"phone", {375, 667}, 2, UIUserInterfaceIdiomPhone, "iPhone"},
        {"phone-tall", {375, 812}, 3, UIUserInterfaceIdiomPhone, "iPhone"},
        {"tablet", {768, 1024}, 2, UIUserInterfaceIdiomPad, "iPad"},
    };
    const DeviceProfile original = DeviceProfile::current();
    EXPECT_EQ(original.name, "phone-tall");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = DeviceProfile::named(c.name);
        ASSERT_TRUE(profile);
        DeviceProfile::select(*profile);
        EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, c.size.width, c.size.height));
        EXPECT_EQ(UIScreen::mainScreen()->scale(), c.scale);
        EXPECT_EQ(UIGraphicsMainScreenScale(), c.scale);
        EXPECT_EQ(UIDevice::currentDevice()->userInterfaceIdiom(), c.idiom);
        EXPECT_EQ(UIDevice::currentDevice()->model(), c.model);
    }
    DeviceProfile::select(original);
    EXPECT_FALSE(DeviceProfile::named("watch"));
}

TEST(ViewDevice, ImpactsAreRecordedInOrder) {
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    UIImpactFeedbackGenerator light(UIImpactFeedbackStyleLight);
    UIImpactFeedbackGenerator heavy(UIImpactFeedbackStyleHeavy);
    light.prepare();
    light.impactOccurred();
    heavy.impactOccurred();
    const std::vector<UIImpactFeedbackStyle> expected{UIImpactFeedbackStyleLight, UIImpactFeedbackStyleHeavy};
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(), expected);
    UIImpactFeedbackGenerator::clearRecordedImpacts();
}

}  // namespace
