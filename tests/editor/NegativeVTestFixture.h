#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/NegativeVController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/private/UIViewAnimationEngine.h"
#include "platform/uikit/UIWindow.h"

// Whether two pictures have the same pixel size and the same bytes.
bool samePixels(const UIImagePtr& a, const UIImagePtr& b);

// A stand-in for the home screen: the root of the navigation controller, with the segue
// "effectpage" to the mask editor. Like the real one it hides the navigation bar whenever it
// comes into view and shows it again while it prepares the segue, when it hands over the picture
// and the photo's rectangle.
class MaskEditorTestHome : public UIViewController {
public:
    static inline UIImagePtr picture;
    static inline CGRect photoRect{};

    void viewWillAppear(bool animated) override;
    void prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue,
                         const std::shared_ptr<UIResponder>& sender) override;
};

// The mask editor in a window, reached from the stand-in home screen through its storyboard scene,
// on the virtual clock, laid out on every turn of the run loop. The picture is made as the home screen makes it: a 400 x 300 photo drawn
// aspect-fit and centred into a transparent picture of the screen's size.
class MaskEditorFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the storyboard and shows the home screen; then pushes the editor.
    void showHome();
    std::shared_ptr<NegativeVController> openEditor();

    // One finger through the window's touch dispatcher. A stroke ends with a turn of the run loop,
    // which closes the undo manager's group, as it would between two real strokes.
    void stroke(const std::vector<CGPoint>& points);
    void tap(CGPoint point) { stroke({point}); }
    void tapView(const std::shared_ptr<UIView>& view);
    static void settle();

    // The alpha of the photo layer's picture at a point.
    int alphaAt(CGPoint point) const;

    static UIImagePtr makePhoto(size_t width = 400, size_t height = 300);
    static UIImagePtr pictureOfScreenSize(const UIImagePtr& photo, CGRect* photoRect);

    std::shared_ptr<UIWindow> window;
    // Lays the window out on every turn of the run loop, as a host does.
    NSRunLoop::HookId layoutHook = 0;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<MaskEditorTestHome> home;
    std::shared_ptr<NegativeVController> editor;
};
