#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/MainInterface.h"
#include "app/ViewController.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/AutomationRunner.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/UIApplication.h"
#include "tests/support/TempDirectory.h"

using Pixel = std::array<int, 4>;

// The pixel (blue, green, red, alpha) at a point of a picture, just inside the point's pixel.
inline Pixel pixelAt(const UIImagePtr& image, CGPoint point) {
    const CGFloat scale = image->scale();
    const uint8_t* p = image->CGImage()->pixel(static_cast<size_t>(point.x * scale) + 1,
                                               static_cast<size_t>(point.y * scale) + 1);
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(const Pixel& a, const Pixel& b, int tolerance) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

// The whole application run by the automation runner, with photos, an album, a container and a
// push endpoint of its own.
class AppFlow : public ::testing::Test {
protected:
    AppFlow() {
        std::filesystem::create_directories(folder.path() / "photos");
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(&registrar);
        options.dataDirectory = (folder.path() / "data").string();
        options.photosDirectory = (folder.path() / "photos").string();
        options.albumDirectory = (folder.path() / "album").string();
        options.makeDelegate = [] { return std::make_shared<AppDelegate>(); };
        options.loadMainInterface = loadMainInterface;
        pickedImage = nullptr;
    }
    ~AppFlow() override {
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(nullptr);
        pickedImage = nullptr;
    }

    // Puts the picture into the photo library as photo.png.
    void writePhoto(const UIImagePtr& photo) {
        const auto png = UIImagePNGRepresentation(photo);
        ASSERT_TRUE(png.has_value());
        std::ofstream(folder.path() / "photos" / "photo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->bytes()), static_cast<std::streamsize>(png->length()));
    }

    // Runs the script with the temporary folder as the current directory, where its snapshots go.
    int runScript(const std::string& name) {
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        const int status = runAutomationScript(std::string(QB_E2E_SCRIPTS_DIR) + "/" + name, options);
        std::filesystem::current_path(previous);
        return status;
    }

    UIImagePtr snapshot(const std::string& name) { return UIImageWithContentsOfFile((folder.path() / name).string(), 3); }

    // The one picture the album holds, or nullptr (after a failure) when it holds another number.
    UIImagePtr onlyAlbumPicture() {
        std::vector<std::filesystem::path> saved;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "album")) saved.push_back(entry.path());
        EXPECT_EQ(saved.size(), 1u);
        if (saved.size() != 1) return nullptr;
        EXPECT_EQ(saved[0].extension(), ".png");
        return UIImageWithContentsOfFile(saved[0].string(), 3);
    }

    TempDirectory folder;
    RemoteNotificationRegistrar registrar{(folder.path() / "run").string(), (folder.path() / "token").string(),
                                          [](PayloadValue userInfo) {
                                              UNUserNotificationCenter::currentNotificationCenter()
                                                  ->deliverRemoteNotification(std::move(userInfo));
                                          }};
    HostOptions options;
};
