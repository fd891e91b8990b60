/*
 * Renders view trees into bitmaps and checks single pixels to pin down how the renderer composes
 * layers. The tests cover bounds, transforms, group alpha, hiding, corner radius and masking,
 * borders, gradients, drawRect, shadows, image content modes and presentation values. Most tests
 * build a parent view with coloured subviews and take a Snapshot. A Snapshot renders the parent's
 * layer at scale 1, so pixel coordinates equal points in the parent's bounds. Pixels come back as
 * four bytes in blue, green, red, alpha order, which is why red is read from byte 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewRenderer.h"

namespace {

// The field order matches the bytes of one pixel, so at() fills it straight from them.
struct Pixel {
    int blue, green, red, alpha;
};

// Renders the view into a picture of its bounds size at scale 1, the way screens snapshot a view.
class Snapshot {
public:
    explicit Snapshot(UIView& view) {
        // Not opaque, so areas nothing draws read as alpha 0, and scale 1 gives one pixel per
        // point.
        UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
        view.layer()->renderInContext(UIGraphicsGetCurrentContext());
        image_ = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
    }

    Pixel at(size_t x, size_t y) const {
        const uint8_t* p = image_->CGImage()->pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    const UIImagePtr& image() const { return image_; }

private:
    UIImagePtr image_;
};

std::shared_ptr<UIView> coloured(CGRect frame, const UIColorPtr& color) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(color);
    return view;
}

TEST(RenderViewTree, RenderInContextMakesAPictureOfTheBoundsIgnoringFrameAndTransform) {
    // Frame origin 50,50 and a 45-degree turn, neither of which may show in the picture.
    auto view = coloured(CGRectMake(50, 50, 10, 8), UIColor::redColor());
    view->setTransform(CGAffineTransformMakeRotation(M_PI / 4));
    // Scale 0 takes the main screen's scale, which is what the width check below expects.
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 0);
    view->layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image && image->CGImage());
    EXPECT_EQ(image->size(), CGSizeMake(10, 8));
    EXPECT_EQ(image->CGImage()->width(), static_cast<size_t>(10 * UIGraphicsMainScreenScale()));
    // All four corners are red and opaque; a turned or shifted view would leave some corners
    // clear.
    for (size_t y : {0ul, image->CGImage()->height() - 1}) {
        for (size_t x : {0ul, image->CGImage()->width() - 1}) {
            const uint8_t* p = image->CGImage()->pixel(x, y);
            EXPECT_EQ(p[2], 255);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(RenderViewTree, DrawViewHierarchyScalesTheViewIntoTheRect) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    view->addSubview(coloured(CGRectMake(0, 0, 5, 10), UIColor::redColor()));
    // A 40x20 context with the 10x10 view drawn into its right-hand 20x20 square. Each point
    // becomes 2 pixels, so the red left half covers x 20 to 30.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 20), false, 1);
    EXPECT_TRUE(view->drawViewHierarchyInRect(CGRectMake(20, 0, 20, 20), true));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // (25,15) is in the red half, (35,15) is in the half with no background, and (5,5) is outside
    // the target rect.
    EXPECT_EQ(image->CGImage()->pixel(25, 15)[2], 255);
    EXPECT_EQ(image->CGImage()->pixel(35, 15)[3], 0);
    EXPECT_EQ(image->CGImage()->pixel(5, 5)[3], 0);
    EXPECT_FALSE(view->drawViewHierarchyInRect(CGRectMake(0, 0, 10, 10), false));
}

TEST(RenderViewTree, AlphaAppliesToTheViewAndItsSubviewsAsOneGroup) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 20, 10));
    parent->setAlpha(0.5);
    // Two overlapping red halves, so x 5 to 15 is covered twice.
    parent->addSubview(coloured(CGRectMake(0, 0, 15, 10), UIColor::redColor()));
    parent->addSubview(coloured(CGRectMake(5, 0, 15, 10), UIColor::redColor()));
    const Snapshot snapshot(*parent);
    const Pixel single = snapshot.at(2, 5), overlap = snapshot.at(10, 5);
    EXPECT_NEAR(single.alpha, 128, 1);
    // Fading each subview on its own would make the overlap about 192, as two covers of 0.5 give
    // 0.75. As one group it equals a single cover.
    EXPECT_EQ(overlap.alpha, single.alpha);
    EXPECT_EQ(overlap.red, single.red);
}

TEST(RenderViewTree, HiddenAndFullyTransparentViewsDrawNothing) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 20, 10));
    auto hidden = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    hidden->setHidden(true);
    auto clear = coloured(CGRectMake(10, 0, 10, 10), UIColor::redColor());
    clear->setAlpha(0);
    parent->addSubview(hidden);
    parent->addSubview(clear);
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(5, 5).alpha, 0);
    EXPECT_EQ(snapshot.at(15, 5).alpha, 0);
}

TEST(RenderViewTree, CornerRadiusRoundsTheBackgroundAndClipsSubviewsOnlyWhenMasking) {
    // Runs without and then with clipsToBounds; the rounded background is the same both times.
    for (bool masks : {false, true}) {
        SCOPED_TRACE(masks);
        auto view = coloured(CGRectMake(0, 0, 20, 20), UIColor::redColor());
        view->layer()->setCornerRadius(10);
        view->setClipsToBounds(masks);
        auto corner = coloured(CGRectMake(0, 0, 4, 4), UIColor::blueColor());
        view->addSubview(corner);
        const Snapshot snapshot(*view);
        // (19,19) is outside the quarter circle of radius 10 at that corner.
        EXPECT_EQ(snapshot.at(19, 19).alpha, 0);
        EXPECT_EQ(snapshot.at(10, 10).red, 255);
        // The blue 4x4 subview at the corner shows over the rounded-off area unless the view clips
        // to its rounded bounds.
        EXPECT_EQ(snapshot.at(0, 0).alpha, masks ? 0 : 255);
    }
}

TEST(RenderViewTree, BorderIsDrawnInsideTheBoundsOverSubviews) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 20, 20));
    view->layer()->setBorderWidth(2);
    view->layer()->setBorderColor(UIColor::blackColor()->CGColor());
    view->addSubview(coloured(CGRectMake(0, 0, 20, 20), UIColor::blueColor()));
    const Snapshot snapshot(*view);
    // A 2-point border paints x 0 and 1 black over the blue subview, and x 2 is already past it.
    const Pixel edge = snapshot.at(1, 10), inside = snapshot.at(10, 10);
    EXPECT_EQ(edge.blue, 0);
    EXPECT_EQ(edge.alpha, 255);
    EXPECT_EQ(inside.blue, 255);
    EXPECT_EQ(snapshot.at(2, 10).blue, 255);
}

// Swaps the backing layer for a gradient layer, so view->layer() is a CAGradientLayer.
class GradientView : public UIView {
public:
    using UIView::UIView;

protected:
    std::shared_ptr<CALayer> makeBackingLayer() const override { return std::make_shared<CAGradientLayer>(); }
};

TEST(RenderViewTree, GradientLayerRunsBetweenItsColours) {
    auto view = std::make_shared<GradientView>(CGRectMake(0, 0, 100, 10));
    auto gradient = std::dynamic_pointer_cast<CAGradientLayer>(view->layer());
    ASSERT_TRUE(gradient);
    // The default runs top to bottom; the test turns it to run left to right.
    EXPECT_EQ(gradient->startPoint(), CGPointMake(0.5, 0));
    EXPECT_EQ(gradient->endPoint(), CGPointMake(0.5, 1));
    gradient->setStartPoint(CGPointMake(0, 0.5));
    gradient->setEndPoint(CGPointMake(1, 0.5));
    gradient->setColors(
        {UIColor::whiteColor()->CGColor(), UIColor::redColor()->CGColor(), UIColor::blackColor()->CGColor()});

    // White, red and black spread evenly, so white is at x 0, red at 50 and black at 99.
    const Snapshot even(*view);
    EXPECT_GE(even.at(0, 5).blue, 250);
    EXPECT_LE(even.at(99, 5).red, 5);
    EXPECT_GE(even.at(50, 5).red, 250);
    EXPECT_LE(even.at(50, 5).blue, 5);

    // With red moved to 0.2, x 60 is (60 - 20) / (100 - 20) = half way from red to black, so red
    // reads about 128.
    gradient->setLocations(std::vector<double>{0, 0.2, 1});
    const Snapshot shifted(*view);
    EXPECT_GE(shifted.at(20, 5).red, 250);
    EXPECT_LE(shifted.at(20, 5).blue, 5);
    EXPECT_NEAR(shifted.at(60, 5).red, 128, 3);
}

TEST(RenderViewTree, TransformedSubviewIsDrawnTurned) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    auto bar = coloured(CGRectMake(10, 15, 20, 10), UIColor::redColor());
    // The 20x10 bar centred at 20,20 turns a quarter turn about its centre into 10 wide by 20
    // tall, x 15 to 25 and y 10 to 30. (20,12) and (20,28) become covered, while (12,20) and
    // (28,20), inside the bar before the turn, become clear.
    bar->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    parent->addSubview(bar);
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(20, 12).alpha, 255);
    EXPECT_EQ(snapshot.at(20, 28).alpha, 255);
    EXPECT_EQ(snapshot.at(12, 20).alpha, 0);
    EXPECT_EQ(snapshot.at(28, 20).alpha, 0);
}

TEST(RenderViewTree, ViewScaledToNothingDoesNotStopTheRest) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 20, 10));
    auto flat = coloured(CGRectMake(0, 0, 10, 10), UIColor::blueColor());
    // A scale of 0 across cannot be inverted. The view draws nothing, and its sibling must still
    // draw.
    flat->setTransform(CGAffineTransformMakeScale(0, 1));
    parent->addSubview(flat);
    parent->addSubview(coloured(CGRectMake(10, 0, 10, 10), UIColor::redColor()));
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(5, 5).alpha, 0);
    EXPECT_EQ(snapshot.at(15, 5).red, 255);
}

class CrossView : public UIView {
public:
    using UIView::UIView;
    // Keeps the rect drawRect was handed, in the view's own coordinates.
    CGRect drawnRect{};
    void drawRect(CGRect rect) override {
        drawnRect = rect;
        auto context = UIGraphicsGetCurrentContext();
        CGContextSetFillColorWithColor(context, UIColor::greenColor()->CGColor());
        // A bar far wider than the view, so any drawing outside the bounds would show.
        CGContextFillRect(context, CGRectMake(-50, 4, 200, 2));
    }
};

TEST(RenderViewTree, DrawRectDrawsIntoTheCurrentContextClippedToTheBounds) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 20));
    auto custom = std::make_shared<CrossView>(CGRectMake(10, 0, 20, 10));
    parent->addSubview(custom);
    const Snapshot snapshot(*parent);
    // The rect handed over is the bounds, not the frame at x 10.
    EXPECT_EQ(custom->drawnRect, CGRectMake(0, 0, 20, 10));
    // Parent x 15 is view x 5, inside the view; x 5 and 35 lie to the left and right of it, where
    // the bar is clipped away.
    EXPECT_EQ(snapshot.at(15, 5).green, 255);
    EXPECT_EQ(snapshot.at(5, 5).alpha, 0);
    EXPECT_EQ(snapshot.at(35, 5).alpha, 0);
}

TEST(RenderViewTree, ShadowFallsOffsetAndBlurredUnderTheView) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    auto card = coloured(CGRectMake(10, 10, 20, 20), UIColor::whiteColor());
    card->layer()->setShadowColor(UIColor::blackColor()->CGColor());
    card->layer()->setShadowOpacity(1);
    // The shadow is the card shifted 5 down, y 15 to 35, blurred by 2. (20,32) is shadow below the
    // card, (20,7) is beyond any blur, and (20,37) lies in the fading edge.
    card->layer()->setShadowOffset(CGSizeMake(0, 5));
    card->layer()->setShadowRadius(2);
    parent->addSubview(card);
    const Snapshot snapshot(*parent);
    EXPECT_GT(snapshot.at(20, 32).alpha, 128);
    EXPECT_EQ(snapshot.at(20, 32).red, 0);
    EXPECT_EQ(snapshot.at(20, 7).alpha, 0);
    EXPECT_LT(snapshot.at(20, 37).alpha, snapshot.at(20, 32).alpha);
    // The card itself is drawn over its own shadow.
    EXPECT_EQ(snapshot.at(20, 20).red, 255);
}

TEST(RenderViewTree, ShadowOfAViewWithoutBackgroundFollowsItsContent) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    // The holder covers the whole parent but has no background, so only its red 5x5 subview casts.
    // Shifted 10 right, the shadow lands at x 20 to 25, y 10 to 15.
    auto holder = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    holder->addSubview(coloured(CGRectMake(10, 10, 5, 5), UIColor::redColor()));
    // No shadow colour is set here, yet the shadow reads red 0 below.
    holder->layer()->setShadowOpacity(1);
    holder->layer()->setShadowOffset(CGSizeMake(10, 0));
    holder->layer()->setShadowRadius(0);
    parent->addSubview(holder);
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(22, 12).alpha, 255);
    EXPECT_EQ(snapshot.at(22, 12).red, 0);
    // (22,30) is under the holder but not under its content.
    EXPECT_EQ(snapshot.at(22, 30).alpha, 0);
}

// A border without a visible background is a ring: its shadow is a ring too, and the middle that
// the layer leaves clear stays clear, whatever the background colour's hue.
TEST(RenderViewTree, ShadowOfABorderWithoutVisibleBackgroundIsARing) {
    // No colour, the clear colour and red with alpha 0 must all count as no visible background.
    for (const UIColorPtr& background : {UIColorPtr(), UIColor::clearColor(), UIColor::colorWithRed(1, 0, 0, 0)}) {
        auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
        auto framed = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
        framed->setBackgroundColor(background);
        framed->layer()->setBorderWidth(2);
        framed->layer()->setBorderColor(UIColor::redColor()->CGColor());
        framed->layer()->setShadowOpacity(1);
        // The ring covers x 10 to 12 and x 28 to 30. Shifted 4 right, the left edge's shadow falls
        // at x 14 to 16, inside the empty middle, and the right edge's at x 32 to 34.
        framed->layer()->setShadowOffset(CGSizeMake(4, 0));
        framed->layer()->setShadowRadius(0);
        parent->addSubview(framed);
        const Snapshot snapshot(*parent);
        EXPECT_EQ(snapshot.at(20, 20).alpha, 0) << "nothing under the middle of the ring";
        EXPECT_EQ(snapshot.at(32, 20).alpha, 255) << "the shadow of the right edge";
        EXPECT_EQ(snapshot.at(32, 20).red, 0);
        EXPECT_EQ(snapshot.at(15, 20).red, 0) << "the shadow of the left edge, inside the ring";
        EXPECT_EQ(snapshot.at(15, 20).alpha, 255);
    }
}

// Masking to the bounds clips the shadow with everything else: none falls outside the layer, and
// inside it the shadow shows only where the layer's content leaves room.
TEST(RenderViewTree, ALayerThatMasksToItsBoundsDrawsNoShadowOutsideThem) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    auto card = coloured(CGRectMake(10, 10, 20, 20), UIColor::whiteColor());
    auto holder = std::make_shared<UIView>(CGRectMake(0, 0, 20, 40));
    holder->addSubview(coloured(CGRectMake(10, 10, 5, 5), UIColor::redColor()));
    for (const auto& view : {card, holder}) {
        view->layer()->setShadowColor(UIColor::blackColor()->CGColor());
        view->layer()->setShadowOpacity(1);
        // Both views clip to their bounds, shadows included.
        view->layer()->setMasksToBounds(true);
        parent->addSubview(view);
    }
    // The card spans y 10 to 30, so its downward shadow would reach y 32, below the card and
    // outside its bounds.
    card->layer()->setShadowOffset(CGSizeMake(0, 5));
    card->layer()->setShadowRadius(2);
    // The holder ends at x 20, and its content shifted 8 right casts at x 18 to 23, cut off at 20.
    // So (19,12) is shadow, while at (21,12) only the white card shows.
    holder->layer()->setShadowOffset(CGSizeMake(8, 0));
    holder->layer()->setShadowRadius(0);
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(25, 32).alpha, 0);
    EXPECT_EQ(snapshot.at(25, 25).red, 255);
    EXPECT_EQ(snapshot.at(19, 12).alpha, 255);
    EXPECT_EQ(snapshot.at(19, 12).red, 0);
    EXPECT_EQ(snapshot.at(21, 12).red, 255);
}

// Opaque red at every pixel, byte 2 being red in this byte order.
std::shared_ptr<UIImage> solidImage(size_t width, size_t height) {
    auto bitmap = CGImage::create(width, height);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return UIImage::imageWithCGImage(bitmap);
}

TEST(RenderViewTree, ImageViewPlacesItsPictureByContentMode) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    auto fit = std::make_shared<UIImageView>(CGRectMake(0, 0, 20, 20));
    fit->setImage(solidImage(20, 10));
    // A 20x10 picture fitted into 20x20 keeps scale 1 and is centred at y 5 to 15, so (10,2) is
    // clear.
    fit->setContentMode(UIViewContentModeScaleAspectFit);
    auto fill = std::make_shared<UIImageView>(CGRectMake(25, 25, 10, 10));
    fill->setImage(solidImage(20, 10));
    // Filling 10x10 scales the picture to 10 tall and 20 wide, centred at x 20 to 40, y 25 to 35.
    fill->setContentMode(UIViewContentModeScaleAspectFill);
    parent->addSubview(fit);
    parent->addSubview(fill);
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(10, 2).alpha, 0);
    EXPECT_EQ(snapshot.at(10, 10).red, 255);
    // Aspect fill overflows the bounds sideways unless the view clips.
    EXPECT_EQ(snapshot.at(22, 30).red, 255);
    // (30,23) is above the view, where the fill does not overflow.
    EXPECT_EQ(snapshot.at(30, 23).alpha, 0);
    fill->setClipsToBounds(true);
    // With clipping on, the overflow at (22,30) is gone.
    EXPECT_EQ(Snapshot(*parent).at(22, 30).alpha, 0);
}

TEST(RenderViewTree, PictureShownAtItsPixelSizeIsCopiedExactly) {
    auto bitmap = CGImage::create(16, 12);
    for (size_t i = 0; i < bitmap->bytesPerRow() * bitmap->height(); ++i) {
        // Premultiplied: every colour byte at most its pixel's alpha.
        const auto alpha = static_cast<uint8_t>(55 + (i / 4) * 13 % 200);
        bitmap->mutableData()[i] = i % 4 == 3 ? alpha : static_cast<uint8_t>((i * 37) % (alpha + 1));
    }
    // Scale 2 makes the 16x12 bitmap 8x6 points, and the image view takes that as its size.
    auto imageView = std::make_shared<UIImageView>(UIImage::imageWithCGImage(bitmap, 2));
    ASSERT_EQ(imageView->bounds().size, CGSizeMake(8, 6));
    // Rendering at the same scale 2 maps each source pixel onto exactly one target pixel, so every
    // byte must match.
    UIGraphicsBeginImageContextWithOptions(imageView->bounds().size, false, 2);
    imageView->layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image && image->CGImage());
    for (size_t y = 0; y < 12; ++y) {
        for (size_t x = 0; x < 16; ++x) {
            ASSERT_EQ(std::memcmp(image->CGImage()->pixel(x, y), bitmap->pixel(x, y), 4), 0) << x << "," << y;
        }
    }
}

TEST(RenderViewTree, ContentRectsForEveryMode) {
    const CGRect bounds = CGRectMake(0, 0, 40, 20);
    const CGSize size{10, 10};
    struct Case {
        UIViewContentMode mode;
        CGRect expected;
    };
    // Bounds are 40x20 and the content 10x10. Fit scales by the smaller ratio, 2, to 20x20 centred
    // at x 10. Fill scales by the larger, 4, to 40x40 centred at y -10. The other modes keep 10x10
    // and only place it, such as centre at (40 - 10) / 2 = 15 and (20 - 10) / 2 = 5.
    const Case cases[] = {
        {UIViewContentModeScaleToFill, bounds},
        {UIViewContentModeScaleAspectFit, CGRectMake(10, 0, 20, 20)},
        {UIViewContentModeScaleAspectFill, CGRectMake(0, -10, 40, 40)},
        {UIViewContentModeCenter, CGRectMake(15, 5, 10, 10)},
        {UIViewContentModeTop, CGRectMake(15, 0, 10, 10)},
        {UIViewContentModeBottom, CGRectMake(15, 10, 10, 10)},
        {UIViewContentModeLeft, CGRectMake(0, 5, 10, 10)},
        {UIViewContentModeRight, CGRectMake(30, 5, 10, 10)},
        {UIViewContentModeTopLeft, CGRectMake(0, 0, 10, 10)},
        {UIViewContentModeBottomRight, CGRectMake(30, 10, 10, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIViewRenderer::contentRect(c.mode, size, bounds), c.expected) << c.mode;
    }
}

TEST(RenderViewTree, RendererReadsPresentationValues) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 10));
    auto box = coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    parent->addSubview(box);
    // The modifier changes only the values the renderer reads: the position moves 20 further right
    // and the background becomes blue.
    box->layer()->setPresentationModifier([](CALayerPresentation& values) {
        values.position.x += 20;
        values.backgroundColor = UIColor::blueColor()->CGColor();
    });
    const Snapshot snapshot(*parent);
    EXPECT_EQ(snapshot.at(5, 5).alpha, 0);
    EXPECT_EQ(snapshot.at(25, 5).blue, 255);
    // The view's own frame is untouched by the modifier.
    EXPECT_EQ(box->frame(), CGRectMake(0, 0, 10, 10));
}

}  // namespace
