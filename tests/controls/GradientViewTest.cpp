#include <gtest/gtest.h>

#include "controls/GradientView.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CAGradientLayer.h"
#include "tests/controls/ColorExpectations.h"

namespace {

std::shared_ptr<GradientView> makeTrack(Orientation orientation, CGRect frame) {
    auto track = std::make_shared<GradientView>(orientation);
    track->setFrame(frame);
    return track;
}

TEST(GradientViewTest, IsABorderedGradientLayerThatTakesNoTouches) {
    for (const auto orientation : {Orientation::horizontal, Orientation::vertical}) {
        const auto track = makeTrack(orientation, CGRectMake(0, 0, 200, 30));
        const auto layer = std::dynamic_pointer_cast<CAGradientLayer>(track->layer());
        ASSERT_TRUE(layer);
        EXPECT_FALSE(track->isUserInteractionEnabled());
        EXPECT_TRUE(layer->masksToBounds());
        EXPECT_EQ(layer->borderWidth(), 2);
        EXPECT_TRUE(UIColor::whiteColor()->CGColor()->components == layer->borderColor()->components);
        const bool horizontal = orientation == Orientation::horizontal;
        EXPECT_EQ(layer->startPoint(), horizontal ? CGPointMake(0, 0.5) : CGPointMake(0.5, 0));
        EXPECT_EQ(layer->endPoint(), horizontal ? CGPointMake(1, 0.5) : CGPointMake(0.5, 1));
    }
}

TEST(GradientViewTest, TheBarHasThirteenStopsFromWhiteThroughTheHuesToBlack) {
    const GradientView track(Orientation::horizontal);
    const Gradient& gradient = track.gradient();
    const std::vector<CGFloat> locations{0, 0.157, 0.22, 0.29, 0.36, 0.43, 0.5, 0.57, 0.64, 0.71, 0.78, 0.843, 1};
    const std::vector<CGFloat> hues{1, 0.99, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.01, 0};
    ASSERT_EQ(gradient.locations().size(), 13u);
    ASSERT_EQ(gradient.colors().size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_NEAR(gradient.locations()[i], locations[i], 1e-12) << "stop " << i;
        EXPECT_EQ(gradient.colors()[i].hue, hues[i]) << "stop " << i;
    }
    EXPECT_EQ(gradient.colors().front(), HSBColor::white);
    EXPECT_EQ(gradient.colors().back(), HSBColor::black);
    EXPECT_EQ(gradient.colors()[6], HSBColor(0.5, 1, 1));
}

struct PositionCase {
    const char* name;
    HSBColor color;
    CGFloat expected;
};

class GradientViewPositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(GradientViewPositionTest, PlacesGreysInTheirBlendsAndHuesAlongTheBar) {
    const GradientView track(Orientation::vertical);
    EXPECT_NEAR(track.positionForColor(GetParam().color), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, GradientViewPositionTest,
    testing::Values(PositionCase{"platformWhite", HSBColor(UIColor::whiteColor()), 0.075},
                    PositionCase{"halfGrey", {0.3, 0, 0.5}, 0.925},
                    PositionCase{"platformBlack", HSBColor(UIColor::blackColor()), 0.925},
                    PositionCase{"hsbBlack", HSBColor::black, 0.85}, PositionCase{"red", {0, 1, 1}, 0.85},
                    PositionCase{"hueOne", {1, 1, 1}, 0.15}, PositionCase{"cyan", {0.5, 1, 1}, 0.5},
                    PositionCase{"dullCyan", {0.5, 0.2, 0.1}, 0.5}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GradientViewTest, LayoutRoundsTheEndsOnlyWhenAsked) {
    const auto track = makeTrack(Orientation::horizontal, CGRectMake(0, 0, 300, 30));
    track->layoutIfNeeded();
    EXPECT_EQ(track->layer()->cornerRadius(), 15);
    track->setFrame(CGRectMake(0, 0, 20, 300));
    track->layoutIfNeeded();
    EXPECT_EQ(track->layer()->cornerRadius(), 10);

    track->setAutomaticallyAdjustsCornerRadius(false);
    track->setFrame(CGRectMake(0, 0, 300, 60));
    track->layoutIfNeeded();
    EXPECT_EQ(track->layer()->cornerRadius(), 10);
}

struct Pixel {
    int blue, green, red;
};

Pixel pixelAt(const UIImagePtr& image, size_t x, size_t y) {
    const uint8_t* p = image->CGImage()->pixel(x, y);
    return {p[0], p[1], p[2]};
}

UIImagePtr snapshot(UIView& view) {
    UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
    view.layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

TEST(GradientViewTest, DrawsWhiteAtTheStartAndBlackAtTheEndInsideAWhiteBorder) {
    struct Case {
        Orientation orientation;
        CGRect frame;
        CGPoint start, end, border;
    };
    for (const Case& c : {Case{Orientation::horizontal, CGRectMake(0, 0, 200, 40), {3, 20}, {196, 20}, {100, 0}},
                          Case{Orientation::vertical, CGRectMake(0, 0, 40, 200), {20, 3}, {20, 196}, {0, 100}}}) {
        const auto track = makeTrack(c.orientation, c.frame);
        track->layoutIfNeeded();
        const auto image = snapshot(*track);
        ASSERT_TRUE(image && image->CGImage());
        const auto at = [&](CGPoint p) { return pixelAt(image, static_cast<size_t>(p.x), static_cast<size_t>(p.y)); };
        const Pixel start = at(c.start), end = at(c.end), border = at(c.border);
        const Pixel middle = at({c.frame.size.width / 2 + 1, c.frame.size.height / 2 + 1});
        EXPECT_GT(start.red + start.green + start.blue, 3 * 220);
        EXPECT_LT(end.red + end.green + end.blue, 3 * 40);
        EXPECT_EQ(border.red + border.green + border.blue, 3 * 255);
        // The middle of the bar is cyan.
        EXPECT_LT(middle.red, 40);
        EXPECT_GT(middle.green, 200);
        EXPECT_GT(middle.blue, 200);
    }
}

}  // namespace
