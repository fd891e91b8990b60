#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/AppFlowFixture.h"

namespace {

using PhotoLibraryFlow = AppFlow;

// A photo named in Latin-1, as older cameras and copied archives leave them, shows in the picker;
// the dump of that screen writes its name with U+FFFD for the byte that is not UTF-8.
TEST_F(PhotoLibraryFlow, ADumpOfThePickerWritesANameThatIsNotUTF8WithAReplacementCharacter) {
    const CGContextRef context = CGBitmapContextCreate(40, 30, true, 1);
    writePhoto(UIImage::imageWithCGImage(CGBitmapContextCreateImage(context), 1));
    std::filesystem::rename(folder.path() / "photos" / "photo.png", folder.path() / "photos" / "caf\xe9.png");

    ASSERT_EQ(runScript("photo_library_dump.txt"), 0);
    std::ifstream file(folder.path() / "picker.json", std::ios::binary);
    const std::string dump{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(dump.find("\"caf\xef\xbf\xbd.png\""), std::string::npos) << dump;
}

}  // namespace
