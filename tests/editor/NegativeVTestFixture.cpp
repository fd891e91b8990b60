#include "tests/editor/NegativeVTestFixture.h"

#include <cstring>

#include "platform/uikit/ClassRegistry.h"

namespace {

const auto homeRegistration =
    ClassRegistry::shared().registerClass<MaskEditorTestHome>("MaskEditorTestHome", "UIViewController");

// The editor's own scene file, under a navigation controller whose root is the stand-in home screen.
const char* const storyboardText = R"({
  "referenceSize": [375, 812],
  "initialScene": "Navigation",
  "sceneFiles": ["scenes/NegativeVController.json"],
  "scenes": [
    {"identifier": "Navigation", "class": "UINavigationController", "rootViewController": "Home",
     "navigationBarHidden": true},
    {"identifier": "Home", "class": "MaskEditorTestHome", "title": "Back",
     "segues": [{"identifier": "effectpage", "kind": "push", "destination": "NegativeVController"}]}
  ]
})";

}  // namespace

void MaskEditorTestHome::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    navigationController()->setNavigationBarHidden(true, false);
}

void MaskEditorTestHome::prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue,
                                         const std::shared_ptr<UIResponder>&) {
    if (segue->identifier() != "effectpage") return;
    navigationController()->setNavigationBarHidden(false, false);
    const auto editor = std::dynamic_pointer_cast<NegativeVController>(segue->destinationViewController());
    editor->setOriginalImage(picture);
    editor->setImgaeRect(photoRect);
}

void MaskEditorFixture::SetUp() {
    Clock::useVirtualTime();
    showHome();
}

void MaskEditorFixture::TearDown() {
    NSRunLoop::main().runUntil([] { return !UIViewAnimationsRunning(); }, 60);
    NSRunLoop::main().runOneTurn();
    NSRunLoop::main().removeHook(layoutHook);
}

void MaskEditorFixture::showHome() {
    window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    layoutHook = NSRunLoop::main().addHook(NSRunLoop::Stage::layout, [weakWindow = std::weak_ptr<UIWindow>(window)] {
        if (const auto live = weakWindow.lock()) live->layoutIfNeeded();
    });
    std::string error;
    const auto storyboard = UIStoryboard::storyboardWithJSON(storyboardText, "MaskEditorTest", &error);
    ASSERT_TRUE(storyboard) << error;
    navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(navigation);
    home = std::dynamic_pointer_cast<MaskEditorTestHome>(navigation->topViewController());
    ASSERT_TRUE(home);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

std::shared_ptr<NegativeVController> MaskEditorFixture::openEditor() {
    MaskEditorTestHome::picture = pictureOfScreenSize(makePhoto(), &MaskEditorTestHome::photoRect);
    home->performSegueWithIdentifier("effectpage", home);
    settle();
    editor = std::dynamic_pointer_cast<NegativeVController>(navigation->topViewController());
    return editor;
}

void MaskEditorFixture::stroke(const std::vector<CGPoint>& points) {
    const auto touches = window->touchDispatcher();
    touches->touchDown(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        Clock::advance(1.0 / 60);
        touches->touchMove(points[i]);
    }
    touches->touchUp(points.back());
    NSRunLoop::main().runOneTurn();
}

void MaskEditorFixture::tapView(const std::shared_ptr<UIView>& view) {
    const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
    const CGPoint centre = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    const auto touches = window->touchDispatcher();
    touches->touchDown(centre);
    touches->touchUp(centre);
    NSRunLoop::main().runOneTurn();
}

void MaskEditorFixture::settle() {
    NSRunLoop::main().runFor(1.5);
    NSRunLoop::main().runUntil([] { return !UIViewAnimationsRunning(); }, 60);
}

int MaskEditorFixture::alphaAt(CGPoint point) const {
    const UIImagePtr picture = editor->frontimgView()->image();
    const CGFloat scale = picture->scale();
    const auto x = static_cast<size_t>(std::floor(point.x * scale));
    const auto y = static_cast<size_t>(std::floor(point.y * scale));
    return picture->CGImage()->pixel(x, y)[3];
}

bool samePixels(const UIImagePtr& a, const UIImagePtr& b) {
    const CGImageRef first = a->CGImage();
    const CGImageRef second = b->CGImage();
    if (first->width() != second->width() || first->height() != second->height()) return false;
    for (size_t y = 0; y < first->height(); ++y) {
        if (std::memcmp(first->pixel(0, y), second->pixel(0, y), first->width() * 4) != 0) return false;
    }
    return true;
}

// An opaque photo whose every pixel differs from its neighbours, so a lost or shifted pixel shows.
UIImagePtr MaskEditorFixture::makePhoto(size_t width, size_t height) {
    const auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* pixel = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
            pixel[0] = static_cast<uint8_t>(x * 7);
            pixel[1] = static_cast<uint8_t>(y * 5);
            pixel[2] = static_cast<uint8_t>(x + y);
            pixel[3] = 255;
        }
    }
    return UIImage::imageWithCGImage(bitmap);
}

UIImagePtr MaskEditorFixture::pictureOfScreenSize(const UIImagePtr& photo, CGRect* photoRect) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGSize size = photo->size();
    const CGFloat scale = std::min(screen.width / size.width, screen.height / size.height);
    const CGSize drawn = CGSizeMake(size.width * scale, size.height * scale);
    *photoRect = CGRectMake((screen.width - drawn.width) * 0.5, (screen.height - drawn.height) * 0.5, drawn.width,
                            drawn.height);
    UIGraphicsBeginImageContextWithOptions(screen, false, 0);
    photo->drawInRect(*photoRect);
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}
