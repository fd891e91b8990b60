// The final picture of the mask editor at the tall phone's scale 3 with a 4:3 photo: both layers cut to
// the photo rectangle and blended, as the save button does before presenting the share screen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "editor/NegativeVController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSStringGeometry.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

namespace {

// A 4:3 photo drawn aspect-fit and centred into a transparent picture of the screen's size, as the
// home screen hands it over.
UIImagePtr screenSizedPicture(CGRect* photoRect) {
    const auto bitmap = CGImage::create(1200, 900, kOpaqueBGRA);
    for (size_t y = 0; y < 900; ++y) {
        uint8_t* row = bitmap->mutableData() + y * bitmap->bytesPerRow();
        for (size_t x = 0; x < 1200; ++x) {
            row[x * 4] = static_cast<uint8_t>(x);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = static_cast<uint8_t>(x ^ y);
            row[x * 4 + 3] = 255;
        }
    }
    const UIImagePtr photo = UIImage::imageWithCGImage(bitmap);
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGFloat scale = std::min(screen.width / 1200, screen.height / 900);
    *photoRect = CGRectMake((screen.width - 1200 * scale) / 2, (screen.height - 900 * scale) / 2, 1200 * scale,
                            900 * scale);
    UIGraphicsBeginImageContextWithOptions(screen, false, 0);
    photo->drawInRect(*photoRect);
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// The editor as the root of a navigation controller in a window on the tall phone.
struct EditorOnScreen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<NegativeVController> editor;
    CGRect photoRect{};

    EditorOnScreen() {
        Clock::useVirtualTime();
        DeviceProfile::select(*DeviceProfile::named("phone-tall"));
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        editor = std::make_shared<NegativeVController>();
        editor->setOriginalImage(screenSizedPicture(&photoRect));
        editor->setImgaeRect(photoRect);
        window->setRootViewController(UINavigationController::navigationControllerWithRootViewController(editor));
        window->makeKeyAndVisible();
        NSRunLoop::main().runOneTurn();
    }
};

void BM_BlendFinalImage(benchmark::State& state) {
    EditorOnScreen screen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.editor->blendfinalImage());
    }
}
BENCHMARK(BM_BlendFinalImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
