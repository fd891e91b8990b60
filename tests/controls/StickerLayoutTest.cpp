#include <functional>

#include "platform/uikit/CALayer.h"
#include "tests/controls/StickerTestFixture.h"

namespace {

using StickerLayout = StickerTest;

CGColorRef black() { return UIColor::blackColor()->CGColor(); }

void expectSameColor(const CGColorRef& actual, const CGColorRef& expected) {
    ASSERT_TRUE(actual);
    ASSERT_TRUE(expected);
    EXPECT_EQ(actual->components, expected->components);
}

// The handles that are shown and take touches, by name; a hidden handle must take no touches.
std::string shownHandles(TamblorStickerView& sticker) {
    std::string shown;
    const std::pair<const char*, std::shared_ptr<UIImageView>> handles[] = {
        {"close", sticker.closeImageView()}, {"rotate", sticker.rotateImageView()}, {"flip", sticker.flipImageView()}};
    for (const auto& [name, handle] : handles) {
        EXPECT_EQ(handle->isHidden(), !handle->isUserInteractionEnabled()) << name;
        if (handle->isHidden()) continue;
        shown += shown.empty() ? name : std::string(" ") + name;
    }
    return shown;
}

TEST_F(StickerLayout, NoContentGivesNoSticker) { EXPECT_EQ(TamblorStickerView::initWithContentView(nullptr), nullptr); }

TEST_F(StickerLayout, InitialiserWrapsContentWithElevenPointMargin) {
    makeSticker(CGSizeMake(200, 50));
    EXPECT_EQ(sticker->bounds(), CGRectMake(0, 0, 222, 72));
    EXPECT_EQ(label->frame(), CGRectMake(11, 11, 200, 50));
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->autoresizingMask(), 18u);
    EXPECT_TRUE(label->layer()->allowsEdgeAntialiasing());
    EXPECT_EQ(sticker->minimumSize(), 44);
    EXPECT_TRUE(sticker->enableClose() && sticker->enableRotate() && sticker->enableFlip());
    EXPECT_TRUE(sticker->showEditingHandlers());
    expectSameColor(sticker->backgroundColor()->CGColor(), UIColor::clearColor()->CGColor());

    const std::vector<std::shared_ptr<UIView>> stacking = {label, sticker->closeImageView(), sticker->rotateImageView(),
                                                           sticker->flipImageView()};
    EXPECT_EQ(sticker->subviews(), stacking);

    struct Handle {
        std::shared_ptr<UIImageView> view;
        std::shared_ptr<UIGestureRecognizer> recognizer;
        CGRect frame;
        long tag;
    };
    const Handle handles[] = {
        {sticker->closeImageView(), sticker->closeGesture(), CGRectMake(-5.5, -5.5, 33, 33), 0},
        {sticker->rotateImageView(), sticker->rotateGesture(), CGRectMake(194.5, 44.5, 33, 33), 3},
        {sticker->flipImageView(), sticker->flipGesture(), CGRectMake(0, 50, 22, 22), 2},
    };
    for (const auto& handle : handles) {
        EXPECT_EQ(handle.view->frame(), handle.frame) << handle.tag;
        EXPECT_EQ(handle.view->tag(), handle.tag);
        EXPECT_EQ(handle.view->contentMode(), UIViewContentModeScaleAspectFit);
        EXPECT_EQ(handle.view->image(), nullptr);
        EXPECT_EQ(handle.view->gestureRecognizers(),
                  std::vector<std::shared_ptr<UIGestureRecognizer>>{handle.recognizer});
        EXPECT_EQ(handle.recognizer->delegate(), sticker);
    }
    const std::vector<std::shared_ptr<UIGestureRecognizer>> own = {sticker->moveGesture(), sticker->tapGesture()};
    EXPECT_EQ(sticker->gestureRecognizers(), own);
    EXPECT_EQ(sticker->moveGesture()->delegate(), nullptr);
    EXPECT_EQ(sticker->tapGesture()->delegate(), nullptr);
}

TEST_F(StickerLayout, PlainConstructorMakesBareViewThatToleratesSetters) {
    const auto bare = std::make_shared<TamblorStickerView>();
    EXPECT_TRUE(bare->subviews().empty());
    EXPECT_TRUE(bare->gestureRecognizers().empty());
    EXPECT_FALSE(bare->enableClose() || bare->enableRotate() || bare->enableFlip() || bare->showEditingHandlers());
    EXPECT_EQ(bare->contentView(), nullptr);

    bare->setShowEditingHandlers(true);
    bare->setOutlineBorderColor(UIColor::whiteColor());
    bare->setHandlerSize(30);
    EXPECT_EQ(bare->bounds(), CGRectMake(0, 0, 30, 30));
}

TEST_F(StickerLayout, OutlineFollowsHandlesAndColour) {
    makeSticker(CGSizeMake(200, 50));
    const auto layer = label->layer();
    EXPECT_EQ(layer->borderWidth(), 1);
    EXPECT_EQ(layer->cornerRadius(), 5);
    expectSameColor(layer->borderColor(), black());

    sticker->setShowEditingHandlers(false);
    EXPECT_EQ(layer->borderWidth(), 0);
    EXPECT_EQ(layer->cornerRadius(), 5);
    sticker->setOutlineBorderColor(UIColor::whiteColor());
    expectSameColor(layer->borderColor(), UIColor::whiteColor()->CGColor());
    sticker->setOutlineBorderColor(nullptr);
    EXPECT_EQ(layer->borderColor(), nullptr);
    EXPECT_EQ(sticker->outlineBorderColor(), nullptr);
}

TEST_F(StickerLayout, EnableFlagsApplyOnlyWhileShownAndFlipOnlyAtNextShow) {
    using Steps = std::function<void(TamblorStickerView&)>;
    const auto show = [](TamblorStickerView& s) { s.setShowEditingHandlers(true); };
    const auto hide = [](TamblorStickerView& s) { s.setShowEditingHandlers(false); };
    struct Case {
        const char* name;
        std::vector<Steps> steps;
        const char* shown;
    };
    const Case cases[] = {
        {"right after the initialiser", {}, "close rotate"},
        {"next show reveals flip", {show}, "close rotate flip"},
        {"hide", {show, hide}, ""},
        {"close disabled while hidden", {hide, [](auto& s) { s.setEnableClose(false); }}, ""},
        {"close disabled while hidden, then show",
         {hide, [](auto& s) { s.setEnableClose(false); }, show},
         "rotate flip"},
        {"rotate disabled while shown", {[](auto& s) { s.setEnableRotate(false); }}, "close"},
        {"rotate enabled while hidden",
         {[](auto& s) { s.setEnableRotate(false); }, hide, [](auto& s) { s.setEnableRotate(true); }},
         ""},
        {"flip disabled while shown", {show, [](auto& s) { s.setEnableFlip(false); }}, "close rotate flip"},
        {"flip disabled while shown, then show", {show, [](auto& s) { s.setEnableFlip(false); }, show}, "close rotate"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        makeSticker(CGSizeMake(200, 50));
        for (const auto& step : testCase.steps) step(*sticker);
        EXPECT_EQ(shownHandles(*sticker), testCase.shown);
    }
}

TEST_F(StickerLayout, HiddenHandlesKeepTheirFlags) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setShowEditingHandlers(false);
    EXPECT_TRUE(sticker->enableClose() && sticker->enableRotate() && sticker->enableFlip());
    EXPECT_FALSE(sticker->showEditingHandlers());
}

TEST_F(StickerLayout, PositionPutsHandleOnContentCornerWithMatchingMaskAndTag) {
    struct Case {
        long position;
        CGPoint center;
        unsigned mask;
    };
    // The content frame is (11, 11, 200, 50); unknown positions keep the rotate handle where the
    // initialiser put it (bottom-right) and only change its tag.
    const Case cases[] = {
        {0, {11, 11}, 36}, {1, {211, 11}, 33}, {2, {11, 61}, 12},
        {3, {211, 61}, 9}, {4, {211, 61}, 9},  {-1, {211, 61}, 9},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.position);
        makeSticker(CGSizeMake(200, 50));
        sticker->setPosition(static_cast<StickerPosition>(testCase.position), StickerHandlerRotate);
        const auto handle = sticker->rotateImageView();
        EXPECT_EQ(handle->center(), testCase.center);
        EXPECT_EQ(handle->autoresizingMask(), testCase.mask);
        EXPECT_EQ(handle->tag(), testCase.position);
        EXPECT_EQ(handle->bounds().size, CGSizeMake(33, 33));
    }
}

TEST_F(StickerLayout, UnknownHandlerKindChangesNothing) {
    makeSticker(CGSizeMake(200, 50));
    const auto image = std::make_shared<UIImage>();
    for (const long kind : {3L, -1L}) {
        sticker->setPosition(StickerPositionTopRight, static_cast<StickerHandler>(kind));
        sticker->setImage(image, static_cast<StickerHandler>(kind));
    }
    EXPECT_EQ(sticker->closeImageView()->tag(), 0);
    EXPECT_EQ(sticker->rotateImageView()->tag(), 3);
    EXPECT_EQ(sticker->flipImageView()->tag(), 2);
    for (const auto& handle : {sticker->closeImageView(), sticker->rotateImageView(), sticker->flipImageView()})
        EXPECT_EQ(handle->image(), nullptr);
    sticker->setImage(image, StickerHandlerFlip);
    EXPECT_EQ(sticker->flipImageView()->image(), image);
}

TEST_F(StickerLayout, HandlerSizeRefitsFrameAndSetsMinimum) {
    struct Case {
        long size;
        CGSize bounds;
        CGFloat handleSide;
        long minimumSize;
    };
    const Case cases[] = {
        {30, {230, 80}, 30, 60}, {31, {230, 80}, 30, 60},  // an odd size rounds the margin down
        {2, {202, 52}, 2, 44},                             // the minimum never shrinks here
        {1, {200, 50}, 0, 44},   {0, {222, 72}, 33, 44},   // ignored: the initialiser's layout stays
        {-4, {222, 72}, 33, 44},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.size);
        makeSticker(CGSizeMake(200, 50));
        sticker->setHandlerSize(testCase.size);
        EXPECT_EQ(sticker->bounds().size, testCase.bounds);
        EXPECT_EQ(sticker->closeImageView()->bounds().size, CGSizeMake(testCase.handleSide, testCase.handleSide));
        EXPECT_EQ(sticker->minimumSize(), testCase.minimumSize);
        EXPECT_EQ(label->bounds().size, CGSizeMake(200, 50));
        EXPECT_EQ(label->center(), middleOf(sticker->bounds()));
    }
}

TEST_F(StickerLayout, HandlerSizeKeepsCentreTransformContentSizeAndCorners) {
    makeSticker(CGSizeMake(200, 50));
    const auto turned = CGAffineTransformMakeRotation(0.5);
    sticker->setTransform(turned);
    sticker->setPosition(StickerPositionTopRight, StickerHandlerClose);
    sticker->setHandlerSize(30);

    EXPECT_EQ(sticker->center(), CGPointMake(300, 300));
    EXPECT_EQ(sticker->transform(), turned);
    EXPECT_EQ(sticker->bounds(), CGRectMake(0, 0, 230, 80));
    EXPECT_EQ(label->frame(), CGRectMake(15, 15, 200, 50));
    EXPECT_EQ(sticker->subviews().front(), label);
    struct Corner {
        std::shared_ptr<UIImageView> handle;
        CGPoint center;
        long tag;
    };
    const Corner corners[] = {{sticker->closeImageView(), {215, 15}, 1},
                              {sticker->rotateImageView(), {215, 65}, 3},
                              {sticker->flipImageView(), {15, 65}, 2}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner.tag);
        EXPECT_EQ(corner.handle->frame(), CGRectMake(corner.center.x - 15, corner.center.y - 15, 30, 30));
        EXPECT_EQ(corner.handle->tag(), corner.tag);
    }
}

TEST_F(StickerLayout, MinimumSizeNeverBelowTheHandleFloor) {
    const std::pair<long, long> cases[] = {{10, 60}, {60, 60}, {61, 61}, {500, 500}};
    for (const auto& [value, stored] : cases) {
        makeSticker(CGSizeMake(200, 50));
        sticker->setHandlerSize(30);
        sticker->setMinimumSize(value);
        EXPECT_EQ(sticker->minimumSize(), stored) << value;
    }
}

TEST_F(StickerLayout, HandlerSizeKeepsLargerMinimum) {
    makeSticker(CGSizeMake(200, 50));
    sticker->setMinimumSize(90);
    sticker->setHandlerSize(30);
    EXPECT_EQ(sticker->minimumSize(), 90);
}

}  // namespace
