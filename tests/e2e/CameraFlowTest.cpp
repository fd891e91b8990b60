/*
 * Runs the camera script against the whole application, with the settings file naming a
 * solid-colour 1280 x 720 camera source in place of a real camera. The test then checks the picked
 * image's point size, checks that the source colour fills the mask editor's middle, and checks
 * that no camera pipeline is left running afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/ViewController.h"
#include "platform/uikit/private/CameraSession.h"
#include "tests/e2e/AppFlowFixture.h"
#include "tests/support/CameraTesting.h"

namespace {

class CameraFlow : public AppFlow {};

// The automation runner reaches the camera screen's controls by their titles, and the photo it
// takes reaches the mask editor.
TEST_F(CameraFlow, TheCameraPhotoTakenByTitleReachesTheMaskEditor) {
    std::filesystem::create_directories(folder.path() / "data" / "Library" / "Preferences");
    std::ofstream(folder.path() / "data" / "Library" / "Preferences" / "settings.json")
        << nlohmann::json{{"CameraSource", solidColourSource("0xff2080c0", 1280, 720)}}.dump();
    ASSERT_EQ(runScript("camera_take_photo.txt"), 0);

    ASSERT_NE(pickedImage, nullptr);
    EXPECT_EQ(pickedImage->size(), CGSizeMake(375, 812));
    const UIImagePtr editor = snapshot("editor.png");
    ASSERT_NE(editor, nullptr);
    // pixelAt yields blue, green, red, alpha, so the expected bytes are the source colour's bytes
    // in reverse order, within 4 per channel.
    EXPECT_TRUE(near(pixelAt(editor, CGPointMake(187, 406)), Pixel{0xc0, 0x80, 0x20, 0xff}, 4))
        << "the photo's colour fills the middle of the mask editor";
    EXPECT_EQ(CameraSession::livePipelines(), 0);
}

}  // namespace
