/*
 * Renders the Facebook compose sheet's empty text field, with a picture attached, on each of the
 * phone, phone-tall and tablet device profiles. It checks that the placeholder's ink stops at
 * least two points above the field's bottom edge. SetUp selects the profile under test, and
 * TearDown selects phone-tall again so that later tests start from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "platform/social/SLComposeViewController.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UITextField.h"

namespace {

class ComposeSheetOnDevice : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { DeviceProfile::select(*DeviceProfile::named(GetParam())); }
    void TearDown() override { DeviceProfile::select(*DeviceProfile::named("phone-tall")); }
};

// An opaque 40 × 30 image at scale 1, with no drawing in it, only there for the sheet to show
// beside the text.
UIImagePtr picture() {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 30), true, 1);
    UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// The rows of a rendering that hold any ink.
std::vector<size_t> inkedRows(const UIImagePtr& image) {
    const CGImageRef bitmap = image->CGImage();
    std::vector<size_t> rows;
    for (size_t y = 0; y < bitmap->height(); ++y) {
        for (size_t x = 0; x < bitmap->width(); ++x) {
            // Byte 3 of a pixel is its alpha. The rendering context is made non-opaque, so any
            // pixel the field leaves undrawn has alpha 0.
            if (bitmap->pixel(x, y)[3] != 0) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

// Beside the picture, the empty text area shows the whole placeholder: its lines end above the
// area's bottom edge rather than running into it and being cut off.
TEST_P(ComposeSheetOnDevice, ThePlaceholderShowsWholeBesideThePicture) {
    const auto sheet = std::make_shared<SLComposeViewController>(
        SLServiceTypeFacebook, DesktopApplication{"fb-recorder.desktop", "Facebook Recorder"}, "fb", "Facebook");
    ASSERT_TRUE(sheet->addImage(picture()));
    // Asking for the view loads it, so that the text field exists and is laid out.
    sheet->view();
    const auto field = sheet->textField();
    ASSERT_EQ(field->text(), "");
    ASSERT_EQ(field->placeholder(), "Say something about this picture");

    const CGFloat scale = DeviceProfile::current().scale;
    // The rendering uses the device's scale, so its rows are in pixels rather than points.
    UIGraphicsBeginImageContextWithOptions(field->bounds().size, false, scale);
    field->layer()->renderInContext(UIGraphicsGetCurrentContext());
    const UIImagePtr rendered = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();

    const std::vector<size_t> rows = inkedRows(rendered);
    ASSERT_FALSE(rows.empty()) << "the placeholder shows";
    // For a field 30 points high at scale 2, the last inked row must end before row 56, that is
    // (30 − 2) × 2.
    EXPECT_LT(static_cast<CGFloat>(rows.back() + 1), (field->bounds().size.height - 2) * scale)
        << "the last line ends clear of the bottom edge";
}

// Test names may not contain '-', so each profile name loses its dashes: "phone-tall" becomes
// "phonetall".
INSTANTIATE_TEST_SUITE_P(Devices, ComposeSheetOnDevice, testing::Values("phone", "phone-tall", "tablet"),
                         [](const auto& device) {
                             std::string name = device.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
