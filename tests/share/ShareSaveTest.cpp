#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/UIImage+Assets.h"
#include "tests/share/ShareScreenHarness.h"

namespace {

using ShareSave = ShareScreenHarness;

void expectSamePixels(const UIImagePtr& saved, const UIImagePtr& picture) {
    ASSERT_NE(saved, nullptr);
    const auto& expected = *picture->CGImage();
    const auto& actual = *saved->CGImage();
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    for (size_t y = 0; y < expected.height(); ++y) {
        ASSERT_EQ(std::memcmp(actual.pixel(0, y), expected.pixel(0, y), expected.width() * 4), 0) << "row " << y;
    }
}

TEST_F(ShareSave, ASaveWritesThePictureAtItsPixelSizeThenSaysSoAndOKLeavesTheButtonDeaf) {
    const auto picture = quarteredPicture(CGSizeMake(40, 60));
    const auto share = presentShareScreen(picture);
    const auto save = share->savetoLibBtn();

    tap(save);
    settle();

    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    const auto saved = UIImageWithContentsOfFile(files[0].string());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->CGImage()->width(), static_cast<size_t>(40 * UIScreen::mainScreen()->scale()));
    EXPECT_EQ(saved->CGImage()->height(), static_cast<size_t>(60 * UIScreen::mainScreen()->scale()));
    expectSamePixels(saved, picture);

    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Saved!");
    EXPECT_EQ(alert->message(), "Your altered image has been saved to your photos.");
    EXPECT_EQ(UIImageAssetName(save->imageForState(UIControlStateNormal)), "saved");
    EXPECT_TRUE(save->isUserInteractionEnabled()) << "only the OK turns the button off";

    tapOK(alert);
    EXPECT_FALSE(save->isUserInteractionEnabled());
    tap(save);
    settle();
    EXPECT_EQ(albumFiles().size(), 1u) << "a tap on the deaf button saves nothing";
    EXPECT_EQ(shownAlert(share), nullptr);

    tap(buttonTitled(share->view(), "Cancel"));
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr) << "the other buttons still work";
}

TEST_F(ShareSave, EachTapStartsASaveOfItsOwn) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    tap(share->savetoLibBtn());
    tap(share->savetoLibBtn());
    settle();

    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].filename(), files[1].filename());
    ASSERT_NE(shownAlert(share), nullptr);
    EXPECT_EQ(shownAlert(share)->alertTitle(), "Saved!");
}

TEST_F(ShareSave, ASaveThatFinishesAfterTheScreenHasGoneStillLandsInTheAlbum) {
    auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    tap(share->savetoLibBtn());
    tap(buttonTitled(share->view(), "Cancel"));
    const std::weak_ptr<ShareViewController> gone = share;
    share.reset();
    settle();

    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(albumFiles().size(), 1u);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

TEST_F(ShareSave, AFailedSaveIsReportedAndLeavesTheButtonAsItWas) {
    // A file where the album folder should be: the folder can be neither found nor made.
    std::ofstream(albumDirectory()) << "in the way";
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    const auto save = share->savetoLibBtn();

    tap(save);
    settle();

    const auto alert = shownAlert(share);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Save error !");
    ASSERT_TRUE(alert->message().has_value());
    EXPECT_FALSE(alert->message()->empty());
    EXPECT_EQ(UIImageAssetName(save->imageForState(UIControlStateNormal)), "save");
    tapOK(alert);
    EXPECT_TRUE(save->isUserInteractionEnabled());

    std::filesystem::remove(albumDirectory());
    tap(save);
    settle();
    EXPECT_EQ(albumFiles().size(), 1u);
    ASSERT_NE(shownAlert(share), nullptr);
    EXPECT_EQ(shownAlert(share)->alertTitle(), "Saved!");
}

}  // namespace
