#include <gtest/gtest.h>

#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIActivityViewController.h"
#include "platform/uikit/UIDocumentInteractionController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIPopoverPresentationController.h"
#include "platform/uikit/UIScrollView.h"
#include "tests/share/ShareScreenHarness.h"
#include "tests/support/GeometryExpectations.h"
#include "tests/support/RecordingDesktopServices.h"

// Where the hand-off menus and the share sheet stand, with a recording desktop that has every
// handler.

namespace {

// Selects a device profile before the screen harness builds its window, and puts the default
// back after.
class DeviceSelection {
public:
    explicit DeviceSelection(const char* name) : previous_(DeviceProfile::current()) {
        DeviceProfile::select(*DeviceProfile::named(name));
    }
    ~DeviceSelection() { DeviceProfile::select(previous_); }

private:
    DeviceProfile previous_;
};

ScopedRecordingDesktop& fillDesktop(ScopedRecordingDesktop& desktop, size_t viewers) {
    desktop->schemeHandlers["instagram"] = {"instagram.desktop", "Instagram"};
    desktop->schemeHandlers["whatsapp"] = {"whatsapp.desktop", "WhatsApp"};
    for (size_t index = 0; index < viewers; ++index) {
        const DesktopApplication viewer{"viewer" + std::to_string(index) + ".desktop", "Viewer " + std::to_string(index)};
        desktop->contentTypeApplications["image/jpeg"].push_back(viewer);
        desktop->contentTypeApplications["image/png"].push_back(viewer);
    }
    return desktop;
}

// The share screen laid out alone in a window of the selected device.
struct ShareScreenLayout {
    ShareScreenLayout() {
        Clock::useVirtualTime();
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        share = std::dynamic_pointer_cast<ShareViewController>(
            shareStoryboard()->instantiateViewControllerWithIdentifier("ShareViewController"));
        window->setRootViewController(share);
        window->makeKeyAndVisible();
        NSRunLoop::main().runFor(1);
        window->layoutIfNeeded();
    }

    CGRect frameOf(const std::shared_ptr<UIView>& view) const { return view->convertRectToView(view->bounds(), nullptr); }

    std::shared_ptr<UIButton> buttonWithAction(const std::string& action) const {
        return find(share->view(), share.get(), action);
    }

    static std::shared_ptr<UIButton> find(const std::shared_ptr<UIView>& root, const void* sharedTarget,
                                          const std::string& action) {
        for (const auto& subview : root->subviews()) {
            const auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button) {
                for (const auto& name : button->actionsForTarget(sharedTarget, UIControlEventTouchUpInside)) {
                    if (name == action) return button;
                }
            }
            if (auto found = find(subview, sharedTarget, action)) return found;
        }
        return nullptr;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ShareViewController> share;
};

class TabletShareMenus : private DeviceSelection, public ShareScreenHarness {
protected:
    TabletShareMenus() : DeviceSelection("tablet") { fillDesktop(desktop, 1); }
    ScopedRecordingDesktop desktop;
};

class PhoneShareMenus : public ShareScreenHarness {
protected:
    ScopedRecordingDesktop desktop;
};

TEST_F(TabletShareMenus, InstagramPointsAtTheWholeViewWhatsAppAtItsOriginAndTheShareSheetAtItsSourceView) {
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    const CGRect screen = share->view()->convertRectToView(share->view()->bounds(), nullptr);

    share->instagramShare(nullptr);
    settle();
    auto menu = share->documentInteractionController()->openInMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->popoverPresentationController(), nullptr);
    expectPoint(*menu->popoverPresentationController()->anchorPointInWindow(),
                    CGPointMake(CGRectGetMidX(screen), CGRectGetMidY(screen)));
    EXPECT_EQ(menu->alertBox()->frame().size.width, UIAlertController::boxWidth);
    share->documentInteractionController()->dismissMenuAnimated(false);
    settle();

    share->whatsAppShare(nullptr);
    settle();
    menu = share->documentInteractionController()->openInMenu();
    ASSERT_NE(menu, nullptr);
    expectPoint(*menu->popoverPresentationController()->anchorPointInWindow(), screen.origin);
    EXPECT_GT(menu->alertBox()->frame().origin.y, screen.origin.y) << "the menu stands below the point it comes from";
    share->documentInteractionController()->dismissMenuAnimated(false);
    settle();

    share->moreButton(nullptr);
    settle();
    const auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(share->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->popoverPresentationController(), nullptr);
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), share->view());
    EXPECT_FALSE(sheet->popoverPresentationController()->sourceRect().has_value());
    expectPoint(*sheet->popoverPresentationController()->anchorPointInWindow(),
                    CGPointMake(CGRectGetMidX(screen), CGRectGetMidY(screen)));
}

TEST_F(PhoneShareMenus, OnAPhoneALongMenuRisesFromTheBottomAndScrolls) {
    fillDesktop(desktop, 30);
    const auto share = presentShareScreen(quarteredPicture(CGSizeMake(40, 60)));
    share->whatsAppShare(nullptr);
    settle();
    const auto menu = share->documentInteractionController()->openInMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->popoverPresentationController(), nullptr);
    ASSERT_EQ(menu->actions().size(), 32u) << "WhatsApp, the thirty viewers and Cancel";
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGRect cancel = menu->actionButtons().back()->convertRectToView(menu->actionButtons().back()->bounds(), nullptr);
    EXPECT_EQ(menu->actionButtons().back()->titleForState(UIControlStateNormal), "Cancel");
    EXPECT_NEAR(CGRectGetMaxY(cancel), CGRectGetMaxY(screen) - 8, 0.5) << "Cancel stands at the bottom edge";
    const auto list = menu->actionList();
    EXPECT_GT(list->contentSize().height, list->bounds().size.height) << "the rows that do not fit scroll";
    EXPECT_GE(CGRectGetMinY(menu->alertBox()->frame()), 0);

    // The last viewer can be scrolled to and chosen.
    const auto last = menu->actionButtons()[30];
    list->scrollRectToVisible(last->frame(), false);
    settle();
    tap(last);
    settle();
    ASSERT_EQ(desktop->launches.size(), 1u);
    EXPECT_EQ(desktop->launches[0].application.name, "Viewer 29");
}

}  // namespace

namespace {

// The eight hand-off buttons stand on every device inside the screen, clear of the picture, of
// each other and of the save button, each wired to its action.
class ShareButtonsOnDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(ShareButtonsOnDevice, EveryHandOffButtonIsOnScreenAndWired) {
    const DeviceSelection device(GetParam());
    ShareScreenLayout layout;
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"share-instagram", "instagramShare:"}, {"share-whatsapp", "whatsAppShare:"}, {"share-facebook", "fbShare:"},
        {"share-twitter", "twitterShare:"},     {"share-print", "printbutton:"},      {"share-message", "imessageButton:"},
        {"share-mail", "emailButton:"},         {"share-more", "moreButton:"},
    };
    const CGRect picture = layout.frameOf(layout.share->finalImageView());
    const CGRect save = layout.frameOf(layout.share->savetoLibBtn());
    std::vector<CGRect> placed;
    for (const auto& [image, action] : buttons) {
        const auto button = layout.buttonWithAction(action);
        ASSERT_NE(button, nullptr) << action;
        const CGRect frame = layout.frameOf(button);
        EXPECT_TRUE(CGRectGetMinX(frame) >= 0 && CGRectGetMinY(frame) >= 0 && CGRectGetMaxX(frame) <= CGRectGetMaxX(screen) &&
                    CGRectGetMaxY(frame) <= CGRectGetMaxY(screen))
            << action;
        EXPECT_FALSE(CGRectIntersectsRect(frame, picture)) << action;
        EXPECT_FALSE(CGRectIntersectsRect(frame, save)) << action;
        for (const CGRect& other : placed) EXPECT_FALSE(CGRectIntersectsRect(frame, other)) << action;
        placed.push_back(frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShareButtonsOnDevice, ::testing::Values("phone", "phone-tall", "tablet"));

}  // namespace
