#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/private/PhotoLibraryCell.h"
#include "platform/uikit/private/PhotoLibraryView.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "tests/support/TempDirectory.h"
#include "tests/uikit/RecordingPickerDelegate.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace fs = std::filesystem;

namespace {

// A picture of two halves, red above and blue below, so that a turn of it is easy to see.
CGImageRef twoHalves(size_t width, size_t height) {
    auto image = CGImage::create(width, height, kOpaqueBGRA);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = image->mutableData() + y * image->bytesPerRow() + x * 4;
            const bool top = y < height / 2;
            p[0] = top ? 0 : 220, p[1] = 0, p[2] = top ? 220 : 0, p[3] = 255;
        }
    }
    return image;
}

// The same picture stored the way a camera held sideways stores it: turned a quarter
// counter-clockwise, for EXIF orientation 6 to turn back.
CGImageRef turnedCounterClockwise(const CGImage& upright) {
    auto stored = CGImage::create(upright.height(), upright.width(), upright.bitmapInfo());
    for (size_t y = 0; y < stored->height(); ++y) {
        for (size_t x = 0; x < stored->width(); ++x) {
            std::copy_n(upright.pixel(upright.width() - 1 - y, x), 4,
                        stored->mutableData() + y * stored->bytesPerRow() + x * 4);
        }
    }
    return stored;
}

// An APP1 segment whose TIFF block holds only the Orientation entry.
std::vector<uint8_t> exifOrientationSegment(uint8_t orientation) {
    const std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                                       0, orientation, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    segment[3] = static_cast<uint8_t>(segment.size() - 2);
    return segment;
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> jpegOf(const CGImageRef& image) {
    return UIImageJPEGRepresentation(UIImage::imageWithCGImage(image), 0.9).value().vector();
}

std::vector<uint8_t> pngOf(const CGImageRef& image) {
    return UIImagePNGRepresentation(UIImage::imageWithCGImage(image)).value().vector();
}

// The CRC that closes a PNG chunk, over its type and data.
uint32_t pngChunkCrc(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A valid PNG whose header claims a picture of 100000 x 100000 pixels.
std::vector<uint8_t> enormousPng() {
    std::vector<uint8_t> png = pngOf(twoHalves(4, 4));
    for (size_t offset : {16, 20}) png[offset] = 0, png[offset + 1] = 1, png[offset + 2] = 0x86, png[offset + 3] = 0xA0;
    const uint32_t crc = pngChunkCrc(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

void setAge(const fs::path& path, int seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

class ImagePicker : public ViewControllerHarness, public ::testing::Test {
protected:
    ImagePicker() {
        fs::create_directory(photos());
        UIApplication::sharedApplication()->setPhotoLibraryDirectory(photos().string());
        UIApplication::sharedApplication()->setPhotoAlbumDirectory(album().string());
        home = screen("Home");
        show(home);
    }
    ~ImagePicker() override {
        settle();
        UIApplication::sharedApplication()->setPhotoLibraryDirectory("");
        UIApplication::sharedApplication()->setPhotoAlbumDirectory("");
    }

    fs::path photos() const { return folder.path() / "Photos"; }
    fs::path album() const { return folder.path() / "Photos" / "quillabrontexa"; }

    std::shared_ptr<UIImagePickerController> presentPicker(
        const std::shared_ptr<UIImagePickerControllerDelegate>& delegate,
        UIImagePickerControllerSourceType source = UIImagePickerControllerSourceTypePhotoLibrary) {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(source);
        picker->setDelegate(delegate);
        picker->setModalPresentationStyle(UIModalPresentationCurrentContext);
        home->presentViewController(picker, true);
        settle();
        window->layoutIfNeeded();
        return picker;
    }

    static std::vector<std::string> namesOf(const std::vector<PhotoLibraryItem>& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(item.fileName);
        return names;
    }

    CGPoint centreOf(const std::shared_ptr<UIView>& view) {
        const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    }

    // Taps the grid square whose name label reads fileName.
    void tapPhoto(const std::shared_ptr<UIImagePickerController>& picker, const std::string& fileName) {
        for (const auto& cell : picker->libraryView()->collectionView()->visibleCells()) {
            const auto photo = std::static_pointer_cast<PhotoLibraryCell>(cell);
            if (photo->nameLabel()->text() == fileName) return tap(centreOf(photo->nameLabel()));
        }
        FAIL() << "no square shows " << fileName;
    }

    TempDirectory folder;
    std::shared_ptr<JournalingController> home;
};

TEST_F(ImagePicker, ListsJpegAndPngFilesByContentNewestFirst) {
    writeBytes(photos() / "beach.jpg", jpegOf(twoHalves(40, 30)));
    writeBytes(photos() / "scan", pngOf(twoHalves(30, 40)));
    writeBytes(photos() / "sunset.png", pngOf(twoHalves(20, 20)));
    writeBytes(photos() / "notes.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
    writeBytes(photos() / ".hidden.png", pngOf(twoHalves(8, 8)));
    fs::create_directory(photos() / "folder.png");
    setAge(photos() / "beach.jpg", 300);
    setAge(photos() / "scan", 200);
    setAge(photos() / "sunset.png", 100);

    const auto picker = presentPicker(std::make_shared<RecordingPickerDelegate>());

    EXPECT_EQ(namesOf(picker->photos()), (std::vector<std::string>{"sunset.png", "scan", "beach.jpg"}));
    EXPECT_TRUE(picker->libraryView()->emptyLabel()->isHidden());
    EXPECT_EQ(picker->libraryView()->titleLabel()->text(), "Photos");
    std::vector<std::string> shown;
    for (long item = 0; item < 3; ++item) {
        const auto cell = std::static_pointer_cast<PhotoLibraryCell>(
            picker->libraryView()->collectionView()->cellForItemAtIndexPath({item, 0}));
        ASSERT_NE(cell, nullptr);
        shown.push_back(cell->nameLabel()->text().value_or(""));
    }
    EXPECT_EQ(shown, namesOf(picker->photos())) << "each square is labelled with its file's name";
    settle();
    const auto first = std::static_pointer_cast<PhotoLibraryCell>(
        picker->libraryView()->collectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(first->thumbnailView()->image(), nullptr) << "thumbnails are made once the picker is on screen";
    const CGFloat side = PhotoLibraryView::itemSideForWidth(picker->view()->bounds().size.width);
    EXPECT_EQ(first->thumbnailView()->image()->size(), CGSizeMake(side, side));
}

TEST_F(ImagePicker, PickingHandsTheDelegateThePhotoUpright) {
    const CGImageRef upright = twoHalves(48, 64);
    std::vector<uint8_t> file = jpegOf(turnedCounterClockwise(*upright));
    const std::vector<uint8_t> exif = exifOrientationSegment(6);
    file.insert(file.begin() + 2, exif.begin(), exif.end());
    writeBytes(photos() / "sideways.jpg", file);
    const auto delegate = std::make_shared<RecordingPickerDelegate>();
    const auto picker = presentPicker(delegate);

    tapPhoto(picker, "sideways.jpg");

    ASSERT_EQ(delegate->picks.size(), 1u);
    const auto found = delegate->picks[0].find(UIImagePickerControllerOriginalImage);
    ASSERT_NE(found, delegate->picks[0].end());
    const UIImagePtr& photo = found->second;
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->size(), CGSizeMake(48, 64));
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::up);
    const CGImageRef pixels = photo->CGImage();
    EXPECT_GT(pixels->pixel(24, 8)[2], 180) << "red stays on top";
    EXPECT_GT(pixels->pixel(24, 56)[0], 180) << "blue stays below";
    EXPECT_EQ(home->presentedViewController(), picker) << "closing the picker is the delegate's call";
}

// A camera's sideways photo decodes only as large as the screen shows it aspect-fit, but keeps the
// size it is laid out by: the picture reduced as far as its longer side still reaches the
// screen's longer side, as a full decode gives it.
TEST_F(ImagePicker, ALargePhotoDecodesAsLargeAsTheScreenShowsItAndKeepsItsSize) {
    const auto screen = UIScreen::mainScreen();
    ASSERT_EQ(screen->bounds().size, CGSizeMake(375, 812));
    ASSERT_EQ(screen->scale(), 3);
    std::vector<uint8_t> file = jpegOf(turnedCounterClockwise(*twoHalves(2400, 3200)));
    const std::vector<uint8_t> exif = exifOrientationSegment(6);
    file.insert(file.begin() + 2, exif.begin(), exif.end());
    writeBytes(photos() / "large.jpg", file);
    const auto delegate = std::make_shared<RecordingPickerDelegate>();
    tapPhoto(presentPicker(delegate), "large.jpg");

    ASSERT_EQ(delegate->picks.size(), 1u);
    const UIImagePtr photo = delegate->picks[0].at(UIImagePickerControllerOriginalImage);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->size(), CGSizeMake(2100, 2800)) << "7/8 is the first factor whose longer side reaches 2436";
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::up);
    const CGImageRef pixels = photo->CGImage();
    EXPECT_EQ(pixels->width(), 1200u) << "4/8 covers the 1125 x 1500 pixels the screen shows";
    EXPECT_EQ(pixels->height(), 1600u);
    EXPECT_GT(pixels->pixel(600, 100)[2], 180) << "red stays on top";
    EXPECT_GT(pixels->pixel(600, 1500)[0], 180) << "blue stays below";
}

TEST_F(ImagePicker, AFileThatCannotBeReadShowsAnAlertAndThePickerStays) {
    // Cut inside the compressed picture, past the headers.
    const std::vector<uint8_t> jpeg = jpegOf(twoHalves(256, 256));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 3 / 4))},
        {"corrupt.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'g', 'a', 'r', 'b', 'a', 'g', 'e'}},
        {"enormous.png", enormousPng()},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        fs::remove_all(photos());
        fs::create_directory(photos());
        writeBytes(photos() / bad.name, bad.bytes);
        const auto delegate = std::make_shared<RecordingPickerDelegate>();
        const auto picker = presentPicker(delegate);

        tapPhoto(picker, bad.name);
        settle();

        const auto alert = std::dynamic_pointer_cast<UIAlertController>(picker->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Cannot Open Photo");
        EXPECT_NE(alert->message().value_or("").find(bad.name), std::string::npos);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_TRUE(delegate->picks.empty());

        tap(centreOf(alert->actionButtons()[0]));
        settle();
        EXPECT_EQ(picker->presentedViewController(), nullptr);
        EXPECT_EQ(home->presentedViewController(), picker);
        home->dismissViewControllerAnimated(false);
    }
}

TEST_F(ImagePicker, CancelTellsTheDelegateOrByDefaultDismissesThePicker) {
    const auto cancelling = std::make_shared<CancellingPickerDelegate>();
    auto picker = presentPicker(cancelling);
    tap(centreOf(picker->libraryView()->cancelButton()));
    settle();
    EXPECT_EQ(cancelling->cancels, 1);
    EXPECT_EQ(home->presentedViewController(), picker) << "a delegate that answers Cancel closes the picker itself";
    home->dismissViewControllerAnimated(false);

    const auto plain = std::make_shared<RecordingPickerDelegate>();
    picker = presentPicker(plain);
    tap(centreOf(picker->libraryView()->cancelButton()));
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(plain->picks.empty());
    EXPECT_FALSE(home->view()->isHidden());
}

TEST_F(ImagePicker, AnEmptyOrMissingFolderSaysSo) {
    auto picker = presentPicker(std::make_shared<RecordingPickerDelegate>());
    EXPECT_FALSE(picker->libraryView()->emptyLabel()->isHidden());
    EXPECT_TRUE(picker->libraryView()->collectionView()->isHidden());
    EXPECT_NE(picker->libraryView()->emptyLabel()->text()->find("Put JPEG or PNG pictures in"), std::string::npos);
    home->dismissViewControllerAnimated(false);

    fs::remove_all(photos());
    picker = presentPicker(std::make_shared<RecordingPickerDelegate>());
    EXPECT_NE(picker->libraryView()->emptyLabel()->text()->find("does not exist"), std::string::npos);
}

TEST_F(ImagePicker, TheLibraryShowsThePicturesSavedToTheAlbum) {
    writeBytes(photos() / "beach.jpg", jpegOf(twoHalves(40, 30)));
    setAge(photos() / "beach.jpg", 60);
    std::shared_ptr<NSError> error;
    const auto saved = PhotoAlbum::saveImage(UIImage::imageWithCGImage(twoHalves(10, 10)), album().string(), &error);
    ASSERT_TRUE(saved) << error->localizedDescription();
    const std::string savedName = fs::path(*saved).filename().string();

    auto picker = presentPicker(std::make_shared<RecordingPickerDelegate>());
    EXPECT_EQ(namesOf(picker->photos()), (std::vector<std::string>{savedName, "beach.jpg"}));
    home->dismissViewControllerAnimated(false);

    picker = presentPicker(std::make_shared<RecordingPickerDelegate>(), UIImagePickerControllerSourceTypeSavedPhotosAlbum);
    EXPECT_EQ(namesOf(picker->photos()), std::vector<std::string>{savedName});
}

}  // namespace
