#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

#include <nlohmann/json.hpp>

#include "app/StorePage.h"
#include "editor/NegativeVController.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/UIGraphics+Stack.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/private/PhotoLibraryView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "tests/app/HomeScreenFixture.h"
#include "tests/support/CameraTesting.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

// The alpha of the picture's pixel at a point, in the picture's point coordinates.
int alphaAt(const UIImagePtr& picture, CGPoint point) {
    const CGImageRef bitmap = picture->CGImage();
    const auto x = static_cast<size_t>(point.x * picture->scale());
    const auto y = static_cast<size_t>(point.y * picture->scale());
    return bitmap->data()[y * bitmap->bytesPerRow() + x * 4 + 3];
}

class HomeScreen : public HomeScreenFixture, public ::testing::Test {
protected:
    HomeScreen() = default;
    explicit HomeScreen(std::shared_ptr<UIStoryboard> board)
        : HomeScreenFixture(*DeviceProfile::named("phone-tall"), std::move(board)) {}

    // Presses a photo-source button and answers the picker it opened, if any.
    std::shared_ptr<UIImagePickerController> press(long tag) {
        home->buttonAction(button(tag));
        settle();
        return std::dynamic_pointer_cast<UIImagePickerController>(home->presentedViewController());
    }

    void pick(const std::shared_ptr<UIImagePickerController>& picker, const UIImagePtr& photo) {
        home->imagePickerController(picker, {{UIImagePickerControllerOriginalImage, photo}});
        settle();
    }
};

struct AspectFitCase {
    const char* name;
    CGSize photo;
    CGSize view;
    CGRect expected;
};

class HomeScreenAspectFit : public HomeScreen, public ::testing::WithParamInterface<AspectFitCase> {};

TEST_P(HomeScreenAspectFit, DrawsThePhotoCentredIntoATransparentPictureOfTheRequestedSize) {
    const AspectFitCase& example = GetParam();
    const UIImagePtr picture = home->scaleImageToSize(photoOfSize(example.photo), example.view);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(home->currentimgRect(), example.expected);
    EXPECT_EQ(picture->size(), example.view);
    EXPECT_EQ(picture->scale(), UIGraphicsMainScreenScale());

    const CGRect rect = example.expected;
    EXPECT_EQ(alphaAt(picture, CGPointMake(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2)), 255);
    if (rect.origin.y >= 1) {
        EXPECT_EQ(alphaAt(picture, CGPointMake(example.view.width / 2, rect.origin.y / 2)), 0);
    }
    if (rect.origin.x >= 1) {
        EXPECT_EQ(alphaAt(picture, CGPointMake(rect.origin.x / 2, example.view.height / 2)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HomeScreenAspectFit,
    ::testing::Values(AspectFitCase{"WidePhotoOnATallPhone", {4000, 3000}, {375, 812}, {{0, 265.375}, {375, 281.25}}},
                      AspectFitCase{"SmallPhotoIsScaledUp", {100, 50}, {375, 812}, {{0, 312.25}, {375, 187.5}}},
                      AspectFitCase{"PortraitPhotoFillsATablet", {3000, 4000}, {768, 1024}, {{0, 0}, {768, 1024}}},
                      AspectFitCase{"NarrowPhotoGetsSideBands", {1000, 4000}, {375, 812}, {{86, 0}, {203, 812}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(HomeScreen, NothingToDrawGivesNoPictureAndKeepsTheRectangle) {
    home->scaleImageToSize(photoOfSize({100, 50}), {375, 812});
    const CGRect before = home->currentimgRect();
    const size_t depth = UIGraphicsContextStackDepth();
    EXPECT_EQ(home->scaleImageToSize(nullptr, {375, 812}), nullptr);
    EXPECT_EQ(home->scaleImageToSize(std::make_shared<UIImage>(), {375, 812}), nullptr);
    EXPECT_EQ(home->scaleImageToSize(photoOfSize({100, 50}), {0, 0}), nullptr);
    EXPECT_EQ(home->currentimgRect(), before);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(UIGraphicsContextStackDepth(), depth) << "every context begun is ended";
}

TEST_F(HomeScreen, ShowsTheTitleTheStoreButtonAndThreePhotoSources) {
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(home->titlelabelText()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(UIImageAssetName(home->storePageBtn()->backgroundImageForState(UIControlStateNormal)), "more");
    for (long tag : {100, 101, 102}) {
        ASSERT_NE(button(tag), nullptr) << tag;
        EXPECT_EQ(CGRectIntersection(home->view()->bounds(), button(tag)->frame()), button(tag)->frame())
            << tag;
    }
}

TEST_F(HomeScreen, APickDrawsThePictureAtTheHomeViewsSizeAndASecondPickReplacesIt) {
    auto picker = press(101);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypePhotoLibrary);
    EXPECT_EQ(picker->modalPresentationStyle(), UIModalPresentationCurrentContext);
    EXPECT_FALSE(picker->allowsEditing());
    EXPECT_EQ(picker->delegate(), home);
    pick(picker, photoOfSize({4000, 3000}));
    const UIImagePtr first = pickedImage;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), CGSizeMake(375, 812));
    EXPECT_EQ(home->currentimgRect(), CGRectMake(0, 265.375, 375, 281.25));
    EXPECT_EQ(home->presentedViewController(), nullptr);

    navigation->popToRootViewControllerAnimated(false);
    pick(press(101), photoOfSize({100, 50}));
    EXPECT_NE(pickedImage, first);
    EXPECT_EQ(home->currentimgRect(), CGRectMake(0, 312.25, 375, 187.5));
}

TEST_F(HomeScreen, EachPressGetsANewPicker) {
    auto first = press(101);
    first->dismissViewControllerAnimated(false);
    settle();
    auto second = press(102);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(home->currentSelection(), 102);
}

TEST_F(HomeScreen, CancellingThePickerChangesNothing) {
    pick(press(101), photoOfSize({100, 50}));
    navigation->popToRootViewControllerAnimated(false);
    const UIImagePtr before = pickedImage;
    const CGRect rect = home->currentimgRect();

    auto picker = press(101);
    picker->libraryView()->cancelButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(pickedImage, before);
    EXPECT_EQ(home->currentimgRect(), rect);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HomeScreen, AButtonWithAnotherTagRecordsItAndOpensNothing) {
    auto other = std::make_shared<UIButton>();
    other->setTag(7);
    home->buttonAction(other);
    settle();
    EXPECT_EQ(home->currentSelection(), 7);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(HomeScreen, TheCameraButtonSaysThereIsNoCameraAndChangesNothingElse) {
    EXPECT_EQ(press(100), nullptr);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(home->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Camera Unavailable");
    EXPECT_EQ(alert->message(), "This device has no camera.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(home->currentSelection(), 100);

    const CGRect ok = alert->actionButtons()[0]->convertRectToView(alert->actionButtons()[0]->bounds(), nullptr);
    tap(CGPointMake(CGRectGetMidX(ok), CGRectGetMidY(ok)));
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(pickedImage, nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The tapped button of the camera screen, found by its title on the top screen.
std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& view, const std::string& title) {
    if (const auto button = std::dynamic_pointer_cast<UIButton>(view)) {
        if (!button->isHidden() && button->currentTitle() == title) return button;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = buttonTitled(subview, title)) return found;
    }
    return nullptr;
}

TEST_F(HomeScreen, APhotoFromTheCameraGoesToTheMaskEditorWithItsRectangle) {
    FilmingWith camera(solidColourSource("0xff2080c0", 1280, 720));
    const auto picker = press(100);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypeCamera);
    for (const char* title : {"Take Photo", "Use Photo"}) {
        window->layoutIfNeeded();
        const auto control = buttonTitled(picker->view(), title);
        ASSERT_NE(control, nullptr) << title;
        const CGRect frame = control->convertRectToView(control->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        settle();
    }
    const auto editor = std::dynamic_pointer_cast<NegativeVController>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->imgaeRect(), CGRectMake(0, 300.53125, 375, 210.9375));
    ASSERT_EQ(editor->originalImage(), pickedImage);
    const CGImageRef bitmap = pickedImage->CGImage();
    const uint8_t* middle = bitmap->pixel(bitmap->width() / 2, bitmap->height() / 2);
    EXPECT_NEAR(middle[0], 0xc0, 3);
    EXPECT_NEAR(middle[1], 0x80, 3);
    EXPECT_NEAR(middle[2], 0x20, 3);
}

TEST_F(HomeScreen, ACameraThatCannotStartLeavesThePictureAndItsRectangle) {
    pick(press(101), photoOfSize({100, 50}));
    navigation->popToRootViewControllerAnimated(false);
    settle();
    const UIImagePtr before = pickedImage;
    const CGRect rect = home->currentimgRect();

    FilmingWith camera("v4l2src device=/dev/nonexistent");
    EXPECT_EQ(press(100), nullptr) << "the picker has gone again";
    const auto alert = std::dynamic_pointer_cast<UIAlertController>(home->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Camera Unavailable");
    EXPECT_EQ(alert->message(), "Cannot identify device '/dev/nonexistent'.");
    EXPECT_EQ(pickedImage, before);
    EXPECT_EQ(home->currentimgRect(), rect);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HomeScreen, ThePreparedMaskEditorGetsThePictureAndItsRectangleUnderAShownBar) {
    pick(press(101), photoOfSize({4000, 3000}));
    navigation->popToRootViewControllerAnimated(false);
    navigation->setNavigationBarHidden(true, false);

    auto editor = std::make_shared<NegativeVController>();
    home->prepareForSegue(std::make_shared<UIStoryboardSegue>("elsewhere", UIStoryboardSegueKind::push, home, editor), home);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->originalImage(), nullptr);

    home->prepareForSegue(std::make_shared<UIStoryboardSegue>("effectpage", UIStoryboardSegueKind::push, home, editor), home);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->originalImage(), pickedImage);
    EXPECT_EQ(editor->imgaeRect(), CGRectMake(0, 265.375, 375, 281.25));
}

TEST_F(HomeScreen, ComingBackHidesTheBarAgainAndShowsTheStoreButtonsImage) {
    auto above = std::make_shared<UIViewController>();
    navigation->pushViewController(above, true);
    settle();
    EXPECT_EQ(home->navigationItem()->title(), "Back");
    navigation->setNavigationBarHidden(false, false);
    home->storePageBtn()->setBackgroundImage(nullptr, UIControlStateNormal);

    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(UIImageAssetName(home->storePageBtn()->backgroundImageForState(UIControlStateNormal)), "more");
}

TEST_F(HomeScreen, ALibraryPickPushesTheMaskEditorWithThePictureAndItsRectangle) {
    pick(press(101), photoOfSize({4000, 3000}));
    auto editor = std::dynamic_pointer_cast<NegativeVController>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->originalImage(), pickedImage);
    EXPECT_EQ(editor->imgaeRect(), CGRectMake(0, 265.375, 375, 281.25));
    EXPECT_EQ(home->navigationItem()->title(), "Back");
}

// The main storyboard as it was before the mask editor's scene joined it.
std::shared_ptr<UIStoryboard> mainStoryboardWithoutSegues() {
    nlohmann::json document = nlohmann::json::parse(std::ifstream(std::string(QB_RESOURCES_DIR) + "/Main.storyboard.json"));
    for (auto& scene : document["scenes"]) scene.erase("segues");
    return UIStoryboard::storyboardWithJSON(document.dump(), "Main");
}

class HomeScreenWithoutMaskEditor : public HomeScreenFixture, public ::testing::Test {
protected:
    HomeScreenWithoutMaskEditor() : HomeScreenFixture(*DeviceProfile::named("phone-tall"), mainStoryboardWithoutSegues()) {}
};

TEST_F(HomeScreenWithoutMaskEditor, AMissingSegueIsLoggedOnceAndTheHomeScreenStays) {
    NSLogCapture log;
    home->buttonAction(button(101));
    settle();
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(home->presentedViewController());
    ASSERT_NE(picker, nullptr);
    home->imagePickerController(picker, {{UIImagePickerControllerOriginalImage, photoOfSize({100, 50})}});
    settle();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'effectpage'"), std::string::npos);
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_NE(pickedImage, nullptr);
    home->buttonAction(button(101));
    EXPECT_NE(home->presentedViewController(), nullptr);
}

// The main storyboard without the text editor's scene file.
std::shared_ptr<UIStoryboard> mainStoryboardWithoutTextEditor() {
    nlohmann::json document = nlohmann::json::parse(std::ifstream(std::string(QB_RESOURCES_DIR) + "/Main.storyboard.json"));
    auto& files = document["sceneFiles"];
    files.erase(std::remove(files.begin(), files.end(), "scenes/TextViewController.json"), files.end());
    return UIStoryboard::storyboardWithJSON(document.dump(), "Main");
}

class HomeScreenWithoutTextEditor : public HomeScreen {
protected:
    HomeScreenWithoutTextEditor() : HomeScreen(mainStoryboardWithoutTextEditor()) {}
};

TEST_F(HomeScreenWithoutTextEditor, AMissingTextEditorIsLoggedOnceAndTheHomeScreenStays) {
    NSLogCapture log;
    pick(press(102), photoOfSize({100, 50}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'TextViewController'"), std::string::npos);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_NE(press(101), nullptr);
}

TEST_F(HomeScreen, TheStoreButtonOpensTheAddressOfTheSettings) {
    TempDirectory data;
    NSSetHomeDirectory(data.path().string());
    NSUserDefaults::standardUserDefaults()->setObject("qb-no-such-scheme://store/maker", kStorePageAddressKey);
    NSLogCapture log;
    home->storePageBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    settle();
    NSSetHomeDirectory("");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("qb-no-such-scheme://store/maker"), std::string::npos);
}

// The desktop's URL handlers are read once per process, so the open that succeeds runs in a child
// process whose data folders hold a handler of its own for https.
constexpr const char* kStoreHandlerChild = "QB_STORE_HANDLER_CHILD";

TEST(StorePageButton, OpensTheDefaultAddressThroughTheDesktopsHandler) {
    TempDirectory directory;
    const auto applications = directory.path() / "data" / "applications";
    std::filesystem::create_directories(applications);
    const std::string received = (directory.path() / "received.txt").string();
    const std::string handler = (directory.path() / "browser.sh").string();
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s' \"$1\" > '" + received + ".part' && mv '" + received + ".part' '" +
                                  received + "'\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    std::ofstream(applications / "qbtest-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + handler +
               " %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n";
    std::ofstream(applications / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=qbtest-browser.desktop\n";

    const ChildRun child = runThisProgram(
        "StorePageButtonChild.*", std::string(kStoreHandlerChild) + "=" + received + " XDG_DATA_HOME='" +
                                      (directory.path() / "data").string() + "' XDG_CONFIG_HOME='" +
                                      (directory.path() / "config").string() + "' XDG_DATA_DIRS='" +
                                      (directory.path() / "none").string() + "'");
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(StorePageButtonChild, OpensTheDefaultAddress) {
    const char* received = std::getenv(kStoreHandlerChild);
    if (!received) GTEST_SKIP() << "runs only inside OpensTheDefaultAddressThroughTheDesktopsHandler";
    struct Shown : HomeScreenFixture {
        using HomeScreenFixture::home;
        using HomeScreenFixture::settle;
    } shown;
    NSLogCapture log;
    shown.home->storePageBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    shown.settle();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The handler is another process; give it a few seconds to write what it was given.
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(received); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream file(received);
    std::string url;
    std::getline(file, url);
    EXPECT_EQ(url, "https://flathub.org/apps/search?q=quillabrontexa");
}

struct BackgroundCase {
    const char* name;
    DeviceProfile device;
    const char* expected;
};

class HomeScreenBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(HomeScreenBackground, FollowsTheDeviceAndTheViewsHeight) {
    struct Shown : HomeScreenFixture {
        explicit Shown(const DeviceProfile& device) : HomeScreenFixture(device) {}
        using HomeScreenFixture::home;
    } shown(GetParam().device);
    EXPECT_EQ(shown.home->view()->bounds().size, GetParam().device.screenSize);
    EXPECT_EQ(UIImageAssetName(shown.home->backgroundImage()->image()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, HomeScreenBackground,
    ::testing::Values(
        BackgroundCase{"TallPhone", {"tall", {375, 812}, 3, UIUserInterfaceIdiomPhone, "iPhone"}, "bgx"},
        BackgroundCase{"PhoneOnePointShort", {"short", {375, 811}, 3, UIUserInterfaceIdiomPhone, "iPhone"}, "bg"},
        BackgroundCase{"Phone", *DeviceProfile::named("phone"), "bg"},
        BackgroundCase{"Tablet", *DeviceProfile::named("tablet"), "ipad-bg"},
        BackgroundCase{"LowTablet", {"low", {768, 700}, 2, UIUserInterfaceIdiomPad, "iPad"}, "ipad-bg"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
