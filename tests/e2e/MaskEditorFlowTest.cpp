#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppDelegate.h"
#include "app/MainInterface.h"
#include "app/ViewController.h"
#include "editor/UIImageEffects.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/AutomationRunner.h"
#include "platform/services/RemoteNotificationRegistrar.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/UIApplication.h"
#include "tests/graphics/PixelFixtures.h"
#include "tests/support/PdfInspection.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/RecordingMailProgram.h"
#include "tests/support/TempDirectory.h"

namespace {

using Pixel = std::array<int, 4>;

Pixel pixelAt(const UIImagePtr& image, CGPoint point) {
    const CGFloat scale = image->scale();
    const uint8_t* p = image->CGImage()->pixel(static_cast<size_t>(point.x * scale) + 1,
                                               static_cast<size_t>(point.y * scale) + 1);
    return {p[0], p[1], p[2], p[3]};
}

bool near(const Pixel& a, const Pixel& b, int tolerance) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

// The rows of the screen between two heights in points, for comparing parts of two snapshots.
bool sameRows(const UIImagePtr& a, const UIImagePtr& b, CGFloat top, CGFloat bottom) {
    const CGImageRef first = a->CGImage();
    const CGImageRef second = b->CGImage();
    for (auto y = static_cast<size_t>(top * 3); y < static_cast<size_t>(bottom * 3); ++y) {
        if (std::memcmp(first->pixel(0, y), second->pixel(0, y), first->width() * 4) != 0) return false;
    }
    return true;
}

// The whole application run by the automation runner, with photos, an album, a container and a
// push endpoint of its own.
class MaskEditorFlow : public ::testing::Test {
protected:
    MaskEditorFlow() {
        std::filesystem::create_directories(folder.path() / "photos");
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(&registrar);
        options.dataDirectory = (folder.path() / "data").string();
        options.photosDirectory = (folder.path() / "photos").string();
        options.albumDirectory = (folder.path() / "album").string();
        options.makeDelegate = [] { return std::make_shared<AppDelegate>(); };
        options.loadMainInterface = loadMainInterface;
        pickedImage = nullptr;
    }
    ~MaskEditorFlow() override {
        UIApplication::sharedApplication()->setRemoteNotificationRegistrar(nullptr);
        pickedImage = nullptr;
    }

    // A photo of red and blue stripes: its blur is a tinted purple that no stripe matches.
    void writeStripedPhoto() {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(400, 300), true, 1);
        for (int stripe = 0; stripe < 40; ++stripe) {
            (stripe % 2 ? UIColor::colorWithRed(0.9, 0.1, 0.1, 1) : UIColor::colorWithRed(0.1, 0.2, 0.9, 1))->setFill();
            CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(stripe * 10, 0, 10, 300));
        }
        const auto photo = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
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

    TempDirectory folder;
    RemoteNotificationRegistrar registrar{(folder.path() / "run").string(), (folder.path() / "token").string(),
                                          [](PayloadValue userInfo) {
                                              UNUserNotificationCenter::currentNotificationCenter()
                                                  ->deliverRemoteNotification(std::move(userInfo));
                                          }};
    HostOptions options;
};

TEST_F(MaskEditorFlow, ADragErasesThePhotoDownToTheBlurAndUndoAndRedoTakeItBackAndAgain) {
    writeStripedPhoto();
    ASSERT_EQ(runScript("mask_editor_erase_undo_redo.txt"), 0);
    ASSERT_NE(pickedImage, nullptr);
    const UIImagePtr blur =
        UIImageEffects::imageByApplyingLightEffectToImage(pickedImage, UIColor::colorWithWhite(1.0, 0.3), 12);
    ASSERT_NE(blur, nullptr);
    const UIImagePtr picked = snapshot("picked.png");
    const UIImagePtr erased = snapshot("erased.png");
    const UIImagePtr undone = snapshot("undone.png");
    const UIImagePtr redone = snapshot("redone.png");
    ASSERT_TRUE(picked && erased && undone && redone);

    for (const CGFloat x : {80.0, 131.0, 187.0, 250.0, 300.0}) {
        const CGPoint onPath = CGPointMake(x, 406);
        const CGPoint offPath = CGPointMake(x, 440);
        EXPECT_TRUE(near(pixelAt(picked, onPath), pixelAt(pickedImage, onPath), 2)) << "the photo shows at x " << x;
        EXPECT_FALSE(near(pixelAt(blur, onPath), pixelAt(pickedImage, onPath), 20));
        EXPECT_TRUE(near(pixelAt(erased, onPath), pixelAt(blur, onPath), 2)) << "the blur shows along the drag at x " << x;
        EXPECT_TRUE(near(pixelAt(erased, offPath), pixelAt(pickedImage, offPath), 2)) << "the photo stays off the path";
        EXPECT_TRUE(near(pixelAt(redone, onPath), pixelAt(blur, onPath), 2)) << "redo erases the line again at x " << x;
        EXPECT_TRUE(near(pixelAt(redone, offPath), pixelAt(pickedImage, offPath), 2));
    }
    EXPECT_TRUE(sameRows(undone, picked, 300, 520)) << "undo brings every pixel of the photo back";
}

// Whether the dumped view tree holds a view showing the text.
bool dumpShows(const nlohmann::json& node, const std::string& text) {
    if (node.contains("text") && node["text"] == text) return true;
    if (node.contains("subviews")) {
        for (const auto& child : node["subviews"]) {
            if (dumpShows(child, text)) return true;
        }
    }
    return false;
}

TEST_F(MaskEditorFlow, ThePaintedPictureIsSavedToTheAlbumFromTheShareScreen) {
    writeStripedPhoto();
    ASSERT_EQ(runScript("share_save_to_album.txt"), 0);
    ASSERT_NE(pickedImage, nullptr);

    std::ifstream dumpFile(folder.path() / "saved.json");
    const nlohmann::json dump = nlohmann::json::parse(dumpFile);
    EXPECT_TRUE(dumpShows(dump["window"], "Saved!"));
    EXPECT_TRUE(dumpShows(dump["window"], "Your altered image has been saved to your photos."));

    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "album")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".png");
    const UIImagePtr picture = UIImageWithContentsOfFile(saved[0].string(), 3);
    ASSERT_NE(picture, nullptr);

    // The 4:3 photo fills the width of the tall phone: the picture is the photo's rectangle,
    // 375 x 281.25 points, whose top lies 265.375 points down the screen.
    EXPECT_EQ(picture->CGImage()->width(), 1125u);
    EXPECT_NEAR(static_cast<double>(picture->CGImage()->height()), 843.75, 1);
    const CGFloat photoTop = 265.375;
    const UIImagePtr blur =
        UIImageEffects::imageByApplyingLightEffectToImage(pickedImage, UIColor::colorWithWhite(1.0, 0.3), 12);
    ASSERT_NE(blur, nullptr);
    for (const CGFloat x : {80.0, 187.0, 300.0}) {
        EXPECT_TRUE(near(pixelAt(picture, CGPointMake(x, 406 - photoTop)), pixelAt(blur, CGPointMake(x, 406)), 3))
            << "the blur shows where the brush went at x " << x;
        EXPECT_TRUE(near(pixelAt(picture, CGPointMake(x, 440 - photoTop)), pixelAt(pickedImage, CGPointMake(x, 440)), 3))
            << "the photo shows elsewhere at x " << x;
    }
}

TEST_F(MaskEditorFlow, TheMailFromTheShareScreenCarriesThePictureInlineToTheTypedAddress) {
    writeStripedPhoto();
    const RecordingMailProgram program(folder.path() / "transport");
    std::filesystem::create_directories(folder.path() / "data" / "Library" / "Preferences");
    std::ofstream(folder.path() / "data" / "Library" / "Preferences" / "settings.json")
        << nlohmann::json{{"MailTransport", program.path().string()}}.dump();
    ASSERT_EQ(runScript("share_mail.txt"), 0);

    ASSERT_EQ(program.messages().size(), 1u);
    const ParsedMail mail = ParsedMail::parse(program.messages()[0]);
    EXPECT_EQ(mail.headers.at("To"), "friend@example.org");
    EXPECT_EQ(mail.headers.at("Content-Type"), "text/html; charset=utf-8");
    ASSERT_TRUE(mail.decodedBody.has_value());
    const std::string prefix = "<img src='data:image/png;base64,";
    ASSERT_EQ(mail.decodedBody->rfind(prefix, 0), 0u);
    const size_t end = mail.decodedBody->find('\'', prefix.size());
    const auto png = NSData::fromBase64(mail.decodedBody->substr(prefix.size(), end - prefix.size()));
    ASSERT_TRUE(png.has_value());
    const auto picture = UIImageWithData(*png, 3);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CGImage()->width(), 1125u) << "the painted picture, the photo's rectangle at full width";
    // 844 rows at the screen's scale of 3.
    EXPECT_EQ(mail.decodedBody->substr(end), "' width='375.0' height='281.3333333333333'>");
}

TEST_F(MaskEditorFlow, ThePictureIsPrintedOnTheDefaultPrinterAndSavedAsPDF) {
    if (!PrivateCupsScheduler::isInstalled()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    PrivateCupsScheduler scheduler;
    ASSERT_TRUE(scheduler.isRunning()) << scheduler.problem();
    ASSERT_TRUE(scheduler.addQueue("Office"));
    ASSERT_TRUE(scheduler.makeDefault("Office"));
    writeStripedPhoto();
    ASSERT_EQ(runScript("share_print.txt"), 0);

    const auto printed = scheduler.keptDocument(1);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(scheduler.jobAttributes(1).at("sides"), "two-sided-long-edge");
    const auto saved = folder.path() / "data" / "Documents" / "Print 1.pdf";
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::ifstream file(saved, std::ios::binary);
    const auto kept = PdfInspection::inspect(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), 72);
    const auto page = PdfInspection::inspect(*printed, 72);
    ASSERT_TRUE(page.has_value() && kept.has_value());
    EXPECT_EQ(page->pages, 1);
    EXPECT_EQ(kept->pages, 1);
    EXPECT_NEAR(page->pageWidth, 595.28, 0.01) << "A4, as the queue names no paper";
    EXPECT_EQ(FirstDifferentPixel(*page->firstPage->CGImage(), *kept->firstPage->CGImage()), -1)
        << "the printer and the PDF get the same page";
}

}  // namespace
