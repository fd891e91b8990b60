/*
 * Drives the mask editor and share screen through automation scripts and checks what reaches the
 * snapshots, the album, a handler, a mail program and a print queue. Each check recomputes what
 * the app should show (the light-effect blur, or a pixellate reference of the scaled and cropped
 * photo) from the picked image and compares it with the saved pixels. Photos are centred
 * vertically on the 812-point screen, so points in a saved picture are shifted up by the photo's
 * top. The hand-off test runs in a child process on a private desktop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/NegativeVController.h"
#include "editor/UIImageEffects.h"
#include "platform/coreimage/CIFilter.h"
#include "platform/coreimage/CIRenderer.h"
#include "tests/e2e/AppFlowFixture.h"
#include "platform/foundation/NSData.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/graphics/PixelFixtures.h"
#include "tests/support/PdfInspection.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/RecordingMailProgram.h"

namespace {

// The rows of the screen between two heights in points, for comparing parts of two snapshots.
bool sameRows(const UIImagePtr& a, const UIImagePtr& b, CGFloat top, CGFloat bottom) {
    // Rows are taken at scale 3: top 300 and bottom 520 compare pixel rows 900 up to, but not
    // including, 1560. Each row is compared over the first image's full width, from its first
    // pixel.
    const CGImageRef first = a->CGImage();
    const CGImageRef second = b->CGImage();
    for (auto y = static_cast<size_t>(top * 3); y < static_cast<size_t>(bottom * 3); ++y) {
        if (std::memcmp(first->pixel(0, y), second->pixel(0, y), first->width() * 4) != 0) return false;
    }
    return true;
}

// Adds two photo writers to the application fixture; each test calls one before running its
// script.
class MaskEditorFlow : public AppFlow {
protected:
    // A photo of red and blue stripes: its blur is a tinted purple that no stripe matches.
    void writeStripedPhoto() {
        // An opaque context at scale 1, so 400 x 300 points are 400 x 300 pixels; 40 stripes of 10
        // cover the width exactly.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(400, 300), true, 1);
        for (int stripe = 0; stripe < 40; ++stripe) {
            (stripe % 2 ? UIColor::colorWithRed(0.9, 0.1, 0.1, 1) : UIColor::colorWithRed(0.1, 0.2, 0.9, 1))->setFill();
            CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(stripe * 10, 0, 10, 300));
        }
        const auto photo = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        writePhoto(photo);
    }

    // A 5:4 photo whose every pixel differs from its neighbours; it fills the tall phone's width in a
    // rectangle of whole pixels, 375 x 300 points from 256 points down.
    void writeDetailedPhoto() {
        // The rows are addressed through bytesPerRow, and each channel wraps modulo 256 through
        // the cast. Blue changes by 7 between columns and by 1 between rows, so no two neighbours
        // match.
        const auto bitmap = CGImage::create(500, 400, kOpaqueBGRA);
        for (size_t y = 0; y < 400; ++y) {
            for (size_t x = 0; x < 500; ++x) {
                uint8_t* pixel = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
                pixel[0] = static_cast<uint8_t>(x * 7 + y);
                pixel[1] = static_cast<uint8_t>(y * 5);
                pixel[2] = static_cast<uint8_t>(x * 3 + y * 11);
                pixel[3] = 255;
            }
        }
        writePhoto(UIImage::imageWithCGImage(bitmap));
    }
};

TEST_F(MaskEditorFlow, ADragErasesThePhotoDownToTheBlurAndUndoAndRedoTakeItBackAndAgain) {
    writeStripedPhoto();
    ASSERT_EQ(runScript("mask_editor_erase_undo_redo.txt"), 0);
    ASSERT_NE(pickedImage, nullptr);
    // The blur recomputed with the same tint, white at 0.3 alpha, and the same radius of 12 that
    // the editor shows beneath the photo.
    const UIImagePtr blur =
        UIImageEffects::imageByApplyingLightEffectToImage(pickedImage, UIColor::colorWithWhite(1.0, 0.3), 12);
    ASSERT_NE(blur, nullptr);
    const UIImagePtr picked = snapshot("picked.png");
    const UIImagePtr erased = snapshot("erased.png");
    const UIImagePtr undone = snapshot("undone.png");
    const UIImagePtr redone = snapshot("redone.png");
    ASSERT_TRUE(picked && erased && undone && redone);

    // Height 406 is the middle of the 812-point screen, where the drag runs; height 440 lies below
    // the brush.
    for (const CGFloat x : {80.0, 131.0, 187.0, 250.0, 300.0}) {
        const CGPoint onPath = CGPointMake(x, 406);
        const CGPoint offPath = CGPointMake(x, 440);
        EXPECT_TRUE(near(pixelAt(picked, onPath), pixelAt(pickedImage, onPath), 2)) << "the photo shows at x " << x;
        // The photo and its blur must differ here by more than 20, or the erased checks could not
        // tell them apart.
        EXPECT_FALSE(near(pixelAt(blur, onPath), pixelAt(pickedImage, onPath), 20));
        EXPECT_TRUE(near(pixelAt(erased, onPath), pixelAt(blur, onPath), 2)) << "the blur shows along the drag at x " << x;
        EXPECT_TRUE(near(pixelAt(erased, offPath), pixelAt(pickedImage, offPath), 2)) << "the photo stays off the path";
        EXPECT_TRUE(near(pixelAt(redone, onPath), pixelAt(blur, onPath), 2)) << "redo erases the line again at x " << x;
        EXPECT_TRUE(near(pixelAt(redone, offPath), pixelAt(pickedImage, offPath), 2));
    }
    // Rows 300 to 520 span both sampled heights, so undo must restore the whole band byte for
    // byte.
    EXPECT_TRUE(sameRows(undone, picked, 300, 520)) << "undo brings every pixel of the photo back";
}

// Whether the dumped view tree holds a view showing the text.
bool dumpShows(const nlohmann::json& node, const std::string& text) {
    // The search is depth first and needs an exact match of a node's own text; a node with no text
    // or subviews counts as false.
    if (node.contains("text") && node["text"] == text) return true;
    if (node.contains("subviews")) {
        for (const auto& child : node["subviews"]) {
            if (dumpShows(child, text)) return true;
        }
    }
    return false;
}

// The script saves from the share screen and dumps the view tree to saved.json while the
// confirmation shows.
TEST_F(MaskEditorFlow, ThePaintedPictureIsSavedToTheAlbumFromTheShareScreen) {
    writeStripedPhoto();
    ASSERT_EQ(runScript("share_save_to_album.txt"), 0);
    ASSERT_NE(pickedImage, nullptr);

    std::ifstream dumpFile(folder.path() / "saved.json");
    const nlohmann::json dump = nlohmann::json::parse(dumpFile);
    EXPECT_TRUE(dumpShows(dump["window"], "Saved!"));
    EXPECT_TRUE(dumpShows(dump["window"], "Your altered image has been saved to your photos."));

    const UIImagePtr picture = onlyAlbumPicture();
    ASSERT_NE(picture, nullptr);

    // The 4:3 photo fills the width of the tall phone: the picture is the photo's rectangle,
    // 375 x 281.25 points, whose top lies 265.375 points down the screen.
    EXPECT_EQ(picture->CGImage()->width(), 1125u);
    // 281.25 points at scale 3 is 843.75 rows, which is no whole number, so one row either way is
    // allowed.
    EXPECT_NEAR(static_cast<double>(picture->CGImage()->height()), 843.75, 1);
    // (812 − 281.25) / 2 = 265.375.
    const CGFloat photoTop = 265.375;
    const UIImagePtr blur =
        UIImageEffects::imageByApplyingLightEffectToImage(pickedImage, UIColor::colorWithWhite(1.0, 0.3), 12);
    ASSERT_NE(blur, nullptr);
    for (const CGFloat x : {80.0, 187.0, 300.0}) {
        // The saved picture starts at the photo's top, while the blur and the picked image cover
        // the whole screen, so only the saved picture's y is shifted.
        EXPECT_TRUE(near(pixelAt(picture, CGPointMake(x, 406 - photoTop)), pixelAt(blur, CGPointMake(x, 406)), 3))
            << "the blur shows where the brush went at x " << x;
        EXPECT_TRUE(near(pixelAt(picture, CGPointMake(x, 440 - photoTop)), pixelAt(pickedImage, CGPointMake(x, 440)), 3))
            << "the photo shows elsewhere at x " << x;
    }
}

// The effect chosen from the panel is what the saved picture shows where the brush went: the
// pixellate reference (scale 12, centre (150, 150)) of the photo's rectangle, pixel for pixel.
TEST_F(MaskEditorFlow, TheChosenEffectShowsInTheSavedPictureWhereThePhotoWasErased) {
    writeDetailedPhoto();
    ASSERT_EQ(runScript("mask_editor_pixellate_effect.txt"), 0);
    ASSERT_NE(pickedImage, nullptr);
    const UIImagePtr picture = onlyAlbumPicture();
    ASSERT_NE(picture, nullptr);
    // 375 x 300 points at scale 3 give exactly 1125 x 900 pixels, with no partial row to blur the
    // comparison.
    ASSERT_EQ(picture->CGImage()->width(), 1125u);
    ASSERT_EQ(picture->CGImage()->height(), 900u);

    // (812 − 300) / 2 = 256.
    const CGFloat photoTop = 256;
    // The reference is built from the same cropped 375 x 300 photo, so its pixel grid matches the
    // saved picture's.
    const UIImagePtr photo = NegativeVController::imageByScalingAndCroppingForSize(pickedImage, CGSizeMake(375, 300));
    const CIFilterPtr pixellate = CIFilter::filterWithName("CIPixellate");
    pixellate->setValue(CIImage::initWithCGImage(photo->CGImage()), kCIInputImageKey);
    pixellate->setValue(CIVector::vectorWithX(150, 150), kCIInputCenterKey);
    pixellate->setValue(12, kCIInputScaleKey);
    const CGImageRef reference = CIRenderExtent(*pixellate->outputImage(), CIRenderMode::reference);
    ASSERT_NE(reference, nullptr);

    // The middle of the brush's path, clear of its soft edges and of the drag's ends.
    const CGImageRef saved = picture->CGImage();
    size_t differing = 0;
    // Rows (406 − 8 − 256) × 3 = 426 to 474 and columns 180 to 945 are compared 4 bytes at a time;
    // the reference is indexed as if it had the saved picture's size.
    for (size_t y = static_cast<size_t>((406 - 8 - photoTop) * 3); y < static_cast<size_t>((406 + 8 - photoTop) * 3); ++y) {
        for (size_t x = 60 * 3; x < 315 * 3; ++x) {
            if (std::memcmp(saved->pixel(x, y), reference->pixel(x, y), 4) != 0) ++differing;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(near(pixelAt(picture, CGPointMake(187, 470 - photoTop)), pixelAt(pickedImage, CGPointMake(187, 470)), 3))
        << "the photo stays where the brush did not go";
    // Where the brush went, the saved pixel must differ from the photo, so the band above cannot
    // match merely by showing the photo.
    EXPECT_FALSE(near(pixelAt(picture, CGPointMake(187, 406 - photoTop)), pixelAt(pickedImage, CGPointMake(187, 406)), 3));
}

// GIO reads the desktop's folders once per process, so the WhatsApp flow runs in a child process
// on a desktop of its own whose WhatsApp handler records what it is given.
TEST(ShareHandOffFlow, WhatsAppReceivesTheShownPictureFromTheShareScreen) {
    // The parent registers a recording handler for the scheme and makes it the default, then runs
    // the named test in a child process and expects it to pass.
    PrivateDesktop desktop;
    desktop.addRecorder("whatsapp-recorder", "WhatsApp Recorder", {"x-scheme-handler/whatsapp"});
    desktop.setDefault("x-scheme-handler/whatsapp", "whatsapp-recorder");
    expectChildPassed(desktop.runChild("MaskEditorFlow.WhatsAppOnPrivateDesktop"));
}

TEST_F(MaskEditorFlow, WhatsAppOnPrivateDesktop) {
    const auto desktop = PrivateDesktop::attached();
    // attached returns a value only inside that child; run on its own, the test is skipped.
    if (!desktop) GTEST_SKIP() << "runs inside ShareHandOffFlow, on its private desktop";
    writeStripedPhoto();
    ASSERT_EQ(runScript("share_whatsapp.txt"), 0);

    std::ifstream dumpFile(folder.path() / "menu.json");
    // The share menu must list the recorder by its display name.
    EXPECT_TRUE(dumpShows(nlohmann::json::parse(dumpFile)["window"], "WhatsApp Recorder"));

    const auto arguments = desktop->argumentsReceived("whatsapp-recorder");
    ASSERT_TRUE(arguments.has_value());
    const std::string handedOver = (folder.path() / "data" / "Documents" / "whatsAppTmp.wai").string();
    // The handler gets exactly one argument, the path of the temporary file in the app's Documents
    // folder.
    EXPECT_EQ(*arguments, std::vector<std::string>{handedOver});

    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "album")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    const UIImagePtr shown = UIImageWithContentsOfFile(saved[0].string(), 3);
    ASSERT_NE(shown, nullptr);
    // Compares bytes, so it holds only while JPEG encoding at 0.75 gives the same bytes each time.
    EXPECT_EQ(NSData::dataWithContentsOfFile(handedOver), UIImageJPEGRepresentation(shown, 0.75))
        << "the handed-over file is the shown picture as a JPEG at quality 0.75";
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
    // rfind from position 0 returning 0 means the body starts with the prefix.
    ASSERT_EQ(mail.decodedBody->rfind(prefix, 0), 0u);
    // The closing quote after the prefix ends the base64 text; everything from that quote on is
    // checked below as the attribute tail.
    const size_t end = mail.decodedBody->find('\'', prefix.size());
    const auto png = NSData::fromBase64(mail.decodedBody->substr(prefix.size(), end - prefix.size()));
    ASSERT_TRUE(png.has_value());
    const auto picture = UIImageWithData(*png, 3);
    ASSERT_NE(picture, nullptr);
    // 1125 pixels at scale 3 give the 375.0 of the width attribute.
    EXPECT_EQ(picture->CGImage()->width(), 1125u) << "the painted picture, the photo's rectangle at full width";
    // 844 rows at the screen's scale of 3.
    EXPECT_EQ(mail.decodedBody->substr(end), "' width='375.0' height='281.3333333333333'>");
}

TEST_F(MaskEditorFlow, ThePictureIsPrintedOnTheDefaultPrinterAndSavedAsPDF) {
    // Without cupsd the test is skipped rather than failed.
    if (!PrivateCupsScheduler::isInstalled()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    PrivateCupsScheduler scheduler;
    ASSERT_TRUE(scheduler.isRunning()) << scheduler.problem();
    // A private scheduler with one queue made default, so the app prints there without choosing a
    // printer.
    ASSERT_TRUE(scheduler.addQueue("Office"));
    ASSERT_TRUE(scheduler.makeDefault("Office"));
    writeStripedPhoto();
    ASSERT_EQ(runScript("share_print.txt"), 0);

    // Job 1 is the first job the scheduler received; it keeps that job's document for inspection.
    const auto printed = scheduler.keptDocument(1);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(scheduler.jobAttributes(1).at("sides"), "two-sided-long-edge");
    // The app also saves a PDF copy of the same print in its Documents folder.
    const auto saved = folder.path() / "data" / "Documents" / "Print 1.pdf";
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::ifstream file(saved, std::ios::binary);
    // Both documents are rendered at 72 dpi, so page width is read in points and the first pages
    // can be compared pixel for pixel.
    const auto kept = PdfInspection::inspect(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), 72);
    const auto page = PdfInspection::inspect(*printed, 72);
    ASSERT_TRUE(page.has_value() && kept.has_value());
    EXPECT_EQ(page->pages, 1);
    EXPECT_EQ(kept->pages, 1);
    // 595.28 points is the width of an A4 page.
    EXPECT_NEAR(page->pageWidth, 595.28, 0.01) << "A4, as the queue names no paper";
    EXPECT_EQ(FirstDifferentPixel(*page->firstPage->CGImage(), *kept->firstPage->CGImage()), -1)
        << "the printer and the PDF get the same page";
}

}  // namespace
