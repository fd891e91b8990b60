#include <gtest/gtest.h>

#include "editor/UIImageEffects.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/NSStringGeometry.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITouch.h"
#include "tests/editor/NegativeVTestFixture.h"

namespace {

class MaskEditorStrokes : public MaskEditorFixture {
protected:
    void SetUp() override {
        MaskEditorFixture::SetUp();
        ASSERT_TRUE(openEditor());
        original = editor->frontimgView()->image();
    }

    void setBrushWidth(float width) {
        const auto slider = std::make_shared<UISlider>();
        slider->setMaximumValue(100);
        slider->setValue(width);
        editor->brushValue(slider);
    }

    // A finger handed straight to the screen's touch methods, for places where the window would
    // give the touch to a control instead (the bottom bar lies over the painting line).
    struct DirectFinger {
        std::shared_ptr<NegativeVController> screen;
        std::shared_ptr<UITouch> touch;
        UIEvent event;

        DirectFinger(const std::shared_ptr<NegativeVController>& controller, CGPoint point) : screen(controller) {
            touch = std::make_shared<UITouch>(controller->view(), controller->view()->window(), point, Clock::now(), 1);
            event.setTouches({touch}, Clock::now());
            screen->touchesBegan({touch}, &event);
        }
        void move(CGPoint point) {
            touch->update(UITouchPhaseMoved, point, Clock::now());
            screen->touchesMoved({touch}, &event);
        }
        void lift(CGPoint point) {
            touch->update(UITouchPhaseEnded, point, Clock::now());
            screen->touchesEnded({touch}, &event);
            NSRunLoop::main().runOneTurn();
        }
    };

    UIImagePtr original;
};

TEST_F(MaskEditorStrokes, AFreshEditorShowsThePhotoOverTheWhiteTintedBlurWithNothingToUndo) {
    EXPECT_FALSE(editor->undo()->isEnabled());
    EXPECT_FALSE(editor->redo()->isEnabled());
    EXPECT_EQ(editor->currvalSlider(), 30.0f);
    EXPECT_TRUE(editor->stack().empty());
    EXPECT_EQ(editor->originalImage(), original);
    EXPECT_EQ(editor->backupImage(), original);

    const UIImagePtr expected =
        UIImageEffects::imageByApplyingLightEffectToImage(original, UIColor::colorWithWhite(1.0, 0.3), 12);
    ASSERT_TRUE(editor->effectImage());
    EXPECT_TRUE(samePixels(expected, editor->effectImage()));
    EXPECT_EQ(editor->rearimgView()->image(), editor->effectImage());

    const auto container = editor->containerView();
    EXPECT_EQ(container->frame(), MaskEditorTestHome::photoRect);
    EXPECT_EQ(container->frame(), CGRectMake(0, 265.375, 375, 281.25));
    ASSERT_EQ(container->subviews().size(), 3u);
    EXPECT_EQ(container->subviews()[0], editor->rearimgView());
    EXPECT_EQ(container->subviews()[1], editor->frontimgView());
    EXPECT_EQ(container->subviews()[2], editor->mydragView());
    for (const auto& layerView : {editor->rearimgView(), editor->frontimgView()}) {
        EXPECT_EQ(layerView->frame(), container->bounds());
        EXPECT_EQ(layerView->contentMode(), UIViewContentModeScaleAspectFill);
        EXPECT_TRUE(layerView->isUserInteractionEnabled());
    }
    const auto indicator = editor->mydragView();
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(indicator->frame(), CGRectMake(-60, 0, 60, 60));
    EXPECT_EQ(indicator->layer()->cornerRadius(), 30);

    EXPECT_EQ(editor->navigationItem()->titleView(), editor->customView());
    EXPECT_EQ(editor->customView()->viewWithTag(350), editor->undo());
    EXPECT_EQ(editor->customView()->viewWithTag(351), editor->redo());
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(editor->view()->subviews().back(), editor->bottomView()) << "the bottom bar lies over the layers";
}

TEST_F(MaskEditorStrokes, ATapErasesARoundDotOfTheBrushWidthThatUndoAndRedoTakeBackAndRepeat) {
    const CGPoint centre = CGPointMake(150, 400);
    tap(centre);

    ASSERT_EQ(editor->stack().size(), 1u);
    const std::vector<std::string> twice = {NSStringFromCGPoint(centre), NSStringFromCGPoint(centre)};
    EXPECT_EQ(*editor->stack()[0], twice);
    for (const CGPoint inside : {centre, CGPointMake(164, 400), CGPointMake(136, 400), CGPointMake(150, 386),
                                 CGPointMake(160, 410)}) {
        EXPECT_EQ(alphaAt(inside), 0) << NSStringFromCGPoint(inside);
    }
    for (const CGPoint outside : {CGPointMake(166, 400), CGPointMake(134, 400), CGPointMake(150, 416),
                                  CGPointMake(161.5, 411.5)}) {
        EXPECT_EQ(alphaAt(outside), 255) << NSStringFromCGPoint(outside);
    }
    const UIImagePtr dotted = editor->frontimgView()->image();
    EXPECT_TRUE(editor->undo()->isEnabled());
    EXPECT_TRUE(editor->redo()->isEnabled());

    tapView(editor->undo());
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), original)) << "every pixel of the dot comes back";
    EXPECT_TRUE(editor->stack().empty());
    EXPECT_FALSE(editor->undo()->isEnabled());
    EXPECT_TRUE(editor->redo()->isEnabled());

    tapView(editor->redo());
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), dotted)) << "the dot is erased again, pixel for pixel";
    EXPECT_EQ(editor->stack().size(), 1u);
    EXPECT_TRUE(editor->undo()->isEnabled());
}

TEST_F(MaskEditorStrokes, OnlyTouchesStrictlyAboveTwentyPointsFromTheBottomPaint) {
    const CGFloat line = editor->view()->bounds().size.height - 20;
    struct Case {
        CGFloat y;
        bool paints;
    };
    for (const Case& row : {Case{line, false}, Case{line + 5, false}, Case{line - 0.5, true}}) {
        const size_t before = editor->stack().size();
        DirectFinger finger(editor, CGPointMake(200, row.y));
        finger.lift(CGPointMake(200, row.y));
        EXPECT_EQ(editor->stack().size(), before + (row.paints ? 1 : 0)) << "y = " << row.y;
        EXPECT_EQ(editor->lastPoint(), CGPointMake(200, row.y)) << "every touch-down sets the last point";
    }
}

TEST_F(MaskEditorStrokes, AMoveBelowThePaintingLineIsSkippedAndTheNextIsJoinedToTheLastPaintedPoint) {
    DirectFinger finger(editor, CGPointMake(100, 300));
    finger.move(CGPointMake(100, 800));
    EXPECT_EQ(editor->lastPoint(), CGPointMake(100, 300));
    finger.move(CGPointMake(250, 300));
    finger.lift(CGPointMake(250, 300));

    ASSERT_EQ(editor->stack().size(), 1u);
    const std::vector<std::string> joined = {"{100, 300}", "{250, 300}"};
    EXPECT_EQ(*editor->stack()[0], joined);
    EXPECT_EQ(alphaAt(CGPointMake(175, 300)), 0) << "one straight segment joins the painted points";
    EXPECT_EQ(alphaAt(CGPointMake(100, 400)), 255) << "nothing is drawn towards the skipped point";
}

TEST_F(MaskEditorStrokes, ALiftBelowTheLineRecordsNothingAndIsLeftOutOfTheNextFullRedraw) {
    tap(CGPointMake(100, 300));
    DirectFinger finger(editor, CGPointMake(250, 400));
    finger.move(CGPointMake(250, 450));
    finger.lift(CGPointMake(250, 795));
    EXPECT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(alphaAt(CGPointMake(250, 420)), 0) << "what the finger erased stays for now";

    editor->undoManager()->undo();
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), original));
}

TEST_F(MaskEditorStrokes, ATouchBeginningBelowTheLineThatMovesAboveItPaintsAndRecordsNothing) {
    stroke({CGPointMake(100, 300), CGPointMake(150, 300)});
    const auto previous = editor->pointsArray();
    const auto previousPoints = *previous;
    const UIImagePtr before = editor->frontimgView()->image();

    DirectFinger finger(editor, CGPointMake(200, 800));
    finger.move(CGPointMake(200, 350));
    finger.move(CGPointMake(260, 350));
    finger.lift(CGPointMake(260, 350));

    EXPECT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(editor->pointsArray(), previous);
    EXPECT_EQ(*editor->stack()[0], previousPoints) << "the recorded stroke is not extended";
    EXPECT_EQ(editor->frontimgView()->image(), before);
}

TEST_F(MaskEditorStrokes, StrokesOverTheTransparentMarginsAreRecordedUndoneAndRedoneLikeAnyOther) {
    const std::vector<CGPoint> overTopMargin = {CGPointMake(50, 150), CGPointMake(300, 150), CGPointMake(300, 200)};
    stroke(overTopMargin);
    ASSERT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(editor->stack()[0]->size(), 3u);
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), original)) << "nothing visible changes";

    tapView(editor->undo());
    EXPECT_TRUE(editor->stack().empty());
    tapView(editor->redo());
    ASSERT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(editor->stack()[0]->front(), "{50, 150}");
}

TEST_F(MaskEditorStrokes, AfterANewStrokeRedoIsEnabledButHasNothingToDo) {
    tap(CGPointMake(100, 300));
    tapView(editor->undo());
    tap(CGPointMake(200, 400));
    EXPECT_TRUE(editor->redo()->isEnabled());
    EXPECT_FALSE(editor->undoManager()->canRedo());

    const UIImagePtr before = editor->frontimgView()->image();
    tapView(editor->redo());
    EXPECT_EQ(editor->stack().size(), 1u);
    EXPECT_EQ(editor->frontimgView()->image(), before);
    EXPECT_TRUE(editor->undo()->isEnabled());
    EXPECT_TRUE(editor->redo()->isEnabled());
}

TEST_F(MaskEditorStrokes, RedrawsUseTheBrushWidthInForceWhenTheyRun) {
    stroke({CGPointMake(50, 300), CGPointMake(300, 300)});
    stroke({CGPointMake(50, 450), CGPointMake(300, 450)});
    const CGPoint besideFirst = CGPointMake(175, 320);
    const CGPoint besideSecond = CGPointMake(175, 470);
    EXPECT_EQ(alphaAt(besideFirst), 255) << "20 points off a 30-point line";

    setBrushWidth(60);
    tapView(editor->undo());
    EXPECT_EQ(alphaAt(besideFirst), 0) << "the remaining stroke is redrawn 60 points wide";
    EXPECT_EQ(alphaAt(besideSecond), 255);

    tapView(editor->redo());
    EXPECT_EQ(alphaAt(besideSecond), 0) << "the redone stroke is drawn 60 points wide";

    setBrushWidth(5);
    stroke({CGPointMake(50, 520), CGPointMake(300, 520)});
    EXPECT_EQ(alphaAt(CGPointMake(175, 520)), 0);
    EXPECT_EQ(alphaAt(CGPointMake(175, 524)), 255) << "a 5-point brush clears 2.5 points either side";
}

TEST_F(MaskEditorStrokes, UndoIsDisabledOnceTheLastStrokeIsUndoneWhileRedoStaysEnabled) {
    tap(CGPointMake(100, 300));
    tap(CGPointMake(200, 300));
    tapView(editor->undo());
    EXPECT_TRUE(editor->undo()->isEnabled());
    tapView(editor->undo());
    EXPECT_FALSE(editor->undo()->isEnabled());
    EXPECT_TRUE(editor->redo()->isEnabled());
    EXPECT_TRUE(samePixels(editor->frontimgView()->image(), original));
}

TEST_F(MaskEditorStrokes, TheBarsGiveWayWhileAFingerPaintsAndTheIndicatorFollowsIt) {
    const auto touches = window->touchDispatcher();
    touches->touchDown(CGPointMake(120, 350));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->bottomviewBottom()->constant(), 200);
    EXPECT_FALSE(editor->mydragView()->isHidden());
    touches->touchMove(CGPointMake(180, 400));
    const CGPoint centre = editor->containerView()->convertPointFromView(CGPointMake(180, 400), editor->view());
    EXPECT_EQ(editor->mydragView()->center(), centre);
    EXPECT_EQ(editor->mydragView()->bounds().size, CGSizeMake(60, 60));

    touches->touchUp(CGPointMake(180, 400));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->bottomviewBottom()->constant(), 0);
    EXPECT_TRUE(editor->mydragView()->isHidden());
    EXPECT_EQ(editor->view()->subviews().back(), editor->bottomView());
}

}  // namespace

namespace {

// One segment erased the way the brush erases.
void clearSegment(const CGContextRef& context, CGPoint from, CGPoint to, float width) {
    CGContextSetLineCap(context, kCGLineCapRound);
    CGContextSetLineWidth(context, width);
    CGContextSetBlendMode(context, kCGBlendModeClear);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, from.x, from.y);
    CGContextAddLineToPoint(context, to.x, to.y);
    CGContextStrokePath(context);
}

// The photo layer's picture as the general route makes it: `picture` redrawn into a new
// transparent context of its size, with one segment cleared over it.
UIImagePtr renderedWithSegmentCleared(const UIImagePtr& picture, CGPoint from, CGPoint to, float width) {
    const CGSize size = picture->size();
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    picture->drawInRect(CGRectMake(0, 0, size.width, size.height));
    clearSegment(context, from, to, width);
    UIImagePtr result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

std::vector<uint8_t> bytesOf(const UIImagePtr& picture) {
    const CGImageRef bitmap = picture->CGImage();
    return {bitmap->data(), bitmap->data() + bitmap->bytesPerRow() * bitmap->height()};
}

}  // namespace

// Each move continues the last picture in place of redrawing it whole; the pixels must stay those
// of the general route, for brushes wide and thin (cairo draws the thinnest), for segments that
// cross the picture's edge and for moves that come back over their own path, and a picture that
// someone kept must never change afterwards.
TEST_F(MaskEditorStrokes, EveryMoveGivesThePixelsOfRedrawingThePictureAndKeptPicturesNeverChange) {
    const std::vector<CGPoint> path = {CGPointMake(40, 300),  CGPointMake(90, 310),  CGPointMake(95, 380),
                                       CGPointMake(-10, 420), CGPointMake(60, 330),  CGPointMake(380, 340),
                                       CGPointMake(200, 5),   CGPointMake(201, 6),   CGPointMake(150, 500)};
    for (const float width : {30.0f, 4.0f, 0.5f}) {
        SCOPED_TRACE(width);
        setBrushWidth(width);
        DirectFinger finger(editor, path[0]);
        UIImagePtr expected = renderedWithSegmentCleared(original, path[0], path[0], width);
        UIImagePtr kept;
        std::vector<uint8_t> keptBytes;
        for (size_t i = 1; i < path.size(); ++i) {
            expected = renderedWithSegmentCleared(expected, path[i - 1], path[i], width);
            finger.move(path[i]);
            EXPECT_TRUE(samePixels(editor->frontimgView()->image(), expected)) << "after move " << i;
            if (i == 3) {
                kept = editor->frontimgView()->image();
                keptBytes = bytesOf(kept);
            }
        }
        EXPECT_EQ(bytesOf(kept), keptBytes) << "a picture handed out earlier is left as it was";
        finger.lift(path.back());
        editor->frontimgView()->setImage(original);
    }
}

namespace {

// Every recorded stroke redrawn over the photo from scratch, as an undo without checkpoints does.
UIImagePtr redrawnFromScratch(const UIImagePtr& photo, const std::vector<NegativeVController::StrokePtr>& strokes,
                              float width, CGSize canvas) {
    UIGraphicsBeginImageContextWithOptions(canvas, false, 0);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    photo->drawInRect(CGRectMake(0, 0, photo->size().width, photo->size().height));
    for (const auto& stroke : strokes) {
        for (size_t i = 0; i + 1 < stroke->size(); ++i) {
            clearSegment(context, CGPointFromString((*stroke)[i]), CGPointFromString((*stroke)[i + 1]), width);
        }
    }
    UIImagePtr result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

}  // namespace

// Undo starts its redraw from a picture kept part-way through an earlier one; each step must still
// give the pixels of redrawing every remaining stroke from scratch: stepping back over several
// checkpoints, after a redo, after the brush width changes (which makes the kept pictures useless)
// and after a new stroke takes the place of undone ones.
TEST_F(MaskEditorStrokes, EveryUndoGivesThePixelsOfRedrawingAllRemainingStrokesFromScratch) {
    const auto strokeAt = [&](int i) {
        const CGFloat y = 280 + 6 * i;
        stroke({CGPointMake(20 + 3 * i, y), CGPointMake(180, y + (i % 3) * 5), CGPointMake(340 - 2 * i, y + 9)});
    };
    for (int i = 0; i < 26; ++i) strokeAt(i);
    ASSERT_EQ(editor->stack().size(), 26u);
    const CGSize canvas = editor->view()->bounds().size;
    const auto expectRedrawn = [&](float width, const char* when) {
        EXPECT_TRUE(samePixels(editor->frontimgView()->image(),
                               redrawnFromScratch(original, editor->stack(), width, canvas)))
            << when << ", " << editor->stack().size() << " strokes left";
    };

    for (int step = 0; step < 12; ++step) {
        tapView(editor->undo());
        expectRedrawn(30, "stepping back");
    }
    tapView(editor->redo());
    tapView(editor->undo());
    expectRedrawn(30, "after a redo");

    setBrushWidth(12);
    tapView(editor->undo());
    expectRedrawn(12, "after the width changed");
    tapView(editor->undo());
    expectRedrawn(12, "after the width changed, once more");

    strokeAt(40);
    strokeAt(41);
    tapView(editor->undo());
    expectRedrawn(12, "after new strokes");
    for (int step = 0; step < 10; ++step) tapView(editor->undo());
    expectRedrawn(12, "far back");
}
