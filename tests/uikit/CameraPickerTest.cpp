#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/uikit/private/CameraSession.h"
#include "platform/uikit/private/CameraView.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImagePickerController.h"
#include "platform/uikit/UIImageView.h"
#include "tests/support/CameraTesting.h"
#include "tests/uikit/RecordingPickerDelegate.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

class CameraPicker : public ViewControllerHarness, public ::testing::Test {
protected:
    CameraPicker() {
        home = screen("Home");
        show(home);
    }
    ~CameraPicker() override {
        home->dismissViewControllerAnimated(false);
        settle();
        EXPECT_EQ(CameraSession::livePipelines(), 0) << "the camera stops on every path";
    }

    // Opens the camera picker; the settle waits for the camera's first picture.
    std::shared_ptr<UIImagePickerController> openCamera(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
        picker->setDelegate(delegate);
        picker->setModalPresentationStyle(UIModalPresentationCurrentContext);
        home->presentViewController(picker, true);
        settle();
        window->layoutIfNeeded();
        return picker;
    }

    void tapButton(const std::shared_ptr<UIButton>& button) {
        ASSERT_FALSE(button->isHidden()) << button->currentTitle();
        const CGRect frame = button->convertRectToView(button->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    }

    std::shared_ptr<UIAlertController> shownAlert() const {
        return std::dynamic_pointer_cast<UIAlertController>(home->presentedViewController());
    }

    static UIImagePtr handedOver(const RecordingPickerDelegate& delegate) {
        if (delegate.picks.size() != 1) return nullptr;
        const auto found = delegate.picks[0].find(UIImagePickerControllerOriginalImage);
        return found == delegate.picks[0].end() ? nullptr : found->second;
    }

    std::shared_ptr<JournalingController> home;
};

TEST_F(CameraPicker, TheCameraIsThereWhenTheSettingNamesASource) {
    {
        FilmingWith camera("videotestsrc");
        EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    }
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    openCamera(std::make_shared<RecordingPickerDelegate>());
    const auto alert = shownAlert();
    ASSERT_NE(alert, nullptr) << "a camera picker opened all the same closes again";
    EXPECT_EQ(alert->alertTitle(), "Camera Unavailable");
    EXPECT_EQ(alert->message(), "This device has no camera.");
}

// The source lists three sizes; the largest within 12 megapixels is filmed, and the photo keeps it.
TEST_F(CameraPicker, UsePhotoHandsOverTheFramedPictureAtTheLargestSizeUpTo12Megapixels) {
    FilmingWith camera("videotestsrc pattern=solid-color foreground-color=0xff2080c0 ! "
                       "capsfilter caps=\"video/x-raw,width=640,height=480; video/x-raw,width=5000,height=4000; "
                       "video/x-raw,width=1280,height=720\"");
    const auto delegate = std::make_shared<RecordingPickerDelegate>();
    const auto picker = openCamera(delegate);
    const auto view = picker->cameraView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pictureView()->frame(), view->bounds());
    EXPECT_EQ(view->pictureView()->contentMode(), UIViewContentModeScaleAspectFit);
    ASSERT_NE(view->pictureView()->image(), nullptr) << "the first frame is on screen once the picker is";
    EXPECT_EQ(view->shutterButton()->currentTitle(), "Take Photo");
    EXPECT_TRUE(view->retakeButton()->isHidden());
    EXPECT_EQ(CameraSession::livePipelines(), 1);

    tapButton(view->shutterButton());
    EXPECT_EQ(CameraSession::livePipelines(), 0) << "the camera rests while the photo is looked at";
    EXPECT_TRUE(view->shutterButton()->isHidden());
    EXPECT_TRUE(view->cancelButton()->isHidden());
    tapButton(view->usePhotoButton());

    const UIImagePtr photo = handedOver(*delegate);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->size(), CGSizeMake(1280, 720));
    EXPECT_EQ(photo->scale(), 1);
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::up);
    const uint8_t* pixel = photo->CGImage()->pixel(640, 360);
    EXPECT_NEAR(pixel[0], 0xc0, 3);
    EXPECT_NEAR(pixel[1], 0x80, 3);
    EXPECT_NEAR(pixel[2], 0x20, 3);
    EXPECT_EQ(pixel[3], 0xff);
    EXPECT_EQ(home->presentedViewController(), picker) << "closing the picker is the delegate's call";
}

TEST_F(CameraPicker, RetakeFilmsAgainAndTheNextShutterTakesTheNewPicture) {
    FilmingWith camera("videotestsrc pattern=ball is-live=true ! capsfilter caps=video/x-raw,width=320,height=240");
    const auto delegate = std::make_shared<RecordingPickerDelegate>();
    const auto picker = openCamera(delegate);
    const auto view = picker->cameraView();
    tapButton(view->shutterButton());
    const UIImagePtr first = view->pictureView()->image();
    ASSERT_NE(first, nullptr);

    tapButton(view->retakeButton());
    EXPECT_FALSE(view->shutterButton()->isHidden());
    EXPECT_TRUE(view->usePhotoButton()->isHidden());
    EXPECT_EQ(CameraSession::livePipelines(), 1);
    ASSERT_TRUE(runUntilCameraReports([&] { return view->pictureView()->image() != nullptr; }));
    tapButton(view->shutterButton());
    const UIImagePtr second = view->pictureView()->image();
    tapButton(view->usePhotoButton());

    ASSERT_NE(handedOver(*delegate), nullptr);
    EXPECT_EQ(handedOver(*delegate)->CGImage(), second->CGImage());
    EXPECT_NE(second->CGImage(), first->CGImage());
    EXPECT_EQ(second->size(), CGSizeMake(320, 240));
}

TEST_F(CameraPicker, CancelStopsTheCameraAndGoesThroughThePickersCancel) {
    FilmingWith camera("videotestsrc is-live=true");
    const auto cancelling = std::make_shared<CancellingPickerDelegate>();
    auto picker = openCamera(cancelling);
    tapButton(picker->cameraView()->cancelButton());
    settle();
    EXPECT_EQ(cancelling->cancels, 1);
    EXPECT_EQ(home->presentedViewController(), picker) << "a delegate that answers Cancel closes the picker itself";
    home->dismissViewControllerAnimated(true);
    settle();
    EXPECT_EQ(CameraSession::livePipelines(), 0);

    const auto plain = std::make_shared<RecordingPickerDelegate>();
    picker = openCamera(plain);
    tapButton(picker->cameraView()->cancelButton());
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(plain->picks.empty());
    EXPECT_EQ(CameraSession::livePipelines(), 0);
}

// Whatever goes wrong, the picker goes and the alert over the screen below says what GStreamer said.
TEST_F(CameraPicker, ACameraThatFailsClosesThePickerWithAnAlert) {
    const struct {
        const char* source;
        const char* message;
        bool afterFirstFrame;
    } cases[] = {
        {"v4l2src device=/dev/nonexistent", "Cannot identify device '/dev/nonexistent'.", false},
        {"nosuchcamerasrc", "no element \"nosuchcamerasrc\"", false},
        {"videotestsrc is-live=true num-buffers=10", "The camera stopped sending pictures.", true},
        {"appsrc is-live=true", "The camera sent no picture for 5 seconds.", false},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.source);
        FilmingWith camera(example.source);
        const auto delegate = std::make_shared<CancellingPickerDelegate>();
        const auto started = std::chrono::steady_clock::now();
        const auto picker = openCamera(delegate);
        if (example.afterFirstFrame) {
            EXPECT_NE(picker->cameraView()->pictureView()->image(), nullptr);
            ASSERT_TRUE(runUntilCameraReports([] { return CameraSession::livePipelines() == 0; }));
        }
        settle();

        const auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Camera Unavailable");
        EXPECT_NE(alert->message().value_or("").find(example.message), std::string::npos) << alert->message().value_or("");
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(CameraSession::livePipelines(), 0);
        EXPECT_TRUE(delegate->picks.empty());
        EXPECT_EQ(delegate->cancels, 0);
        if (std::string(example.message).find("5 seconds") != std::string::npos) {
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        }

        tapButton(alert->actionButtons()[0]);
        settle();
        EXPECT_EQ(home->presentedViewController(), nullptr);
    }
}

}  // namespace
