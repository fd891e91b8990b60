#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"

namespace {

constexpr CGSize kScreen{375, 812};
constexpr CGFloat kScale = 3;
constexpr int kViewCount = 200;

UIImagePtr noisyPicture(size_t width, size_t height, std::mt19937& random) {
    auto bitmap = CGImage::create(width, height, kOpaqueBGRA);
    uint8_t* pixels = bitmap->mutableData();
    for (size_t i = 0; i < bitmap->bytesPerRow() * height; ++i) {
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
    }
    return UIImage::imageWithCGImage(bitmap, kScale);
}

// The words of a toolbar or a title, and the hints that take two lines.
const char* const kCaptions[] = {"Brightness", "Contrast", "Save", "Cancel", "Undo", "Saturation", "Filters",
                                 "Crop & Rotate", "Saved to Photos", "Choose a photo"};
const char* const kHints[] = {"Tap a photo to start editing", "Drag to move, pinch to resize"};

// One label in five is a title set with letter spacing, one in four wraps onto two lines, and
// the sizes run from captions at 12 points to headings at 20.
std::shared_ptr<UILabel> makeLabel(int index, CGPoint origin) {
    const int labelIndex = index / 5;
    const bool twoLines = labelIndex % 4 == 3;
    const std::string caption = twoLines ? kHints[labelIndex % 2] : kCaptions[labelIndex % 10];
    const CGFloat fontSize = 12 + labelIndex % 5 * 2;
    const CGFloat width = twoLines ? 120 : 60 + fontSize * 5;
    const CGFloat height = std::ceil(fontSize * 1.25) * (twoLines ? 2 : 1) + 4;
    auto label = std::make_shared<UILabel>(CGRectMake(origin.x, origin.y, width, height));
    label->setFont(labelIndex % 3 ? UIFont::systemFontOfSize(fontSize) : UIFont::boldSystemFontOfSize(fontSize));
    label->setTextColor(labelIndex % 2 ? UIColor::darkGrayColor() : UIColor::blackColor());
    label->setTextAlignment(labelIndex % 3 == 1 ? NSTextAlignmentCenter : NSTextAlignmentLeft);
    label->setNumberOfLines(twoLines ? 2 : 1);
    if (labelIndex % 5 == 2) {
        auto titled = std::make_shared<NSMutableAttributedString>(caption);
        titled->addAttribute(NSKernAttributeName, CGFloat(1.5), NSMakeRange(0, titled->length()));
        label->setAttributedText(titled);
    } else {
        label->setText(caption);
    }
    return label;
}

// A screen like the editors': rows of panels, some rounded, some with shadows, some holding
// pictures, some labelled, a few nested, laid over a full-screen picture.
std::shared_ptr<UIWindow> makeScreen() {
    std::mt19937 random(7);
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, kScreen.width, kScreen.height));
    window->setBackgroundColor(UIColor::whiteColor());
    auto backdrop = std::make_shared<UIImageView>(window->bounds());
    backdrop->setImage(noisyPicture(1125, 2436, random));
    backdrop->setContentMode(UIViewContentModeScaleAspectFill);
    window->addSubview(backdrop);
    const auto thumbnail = noisyPicture(120, 120, random);
    std::uniform_real_distribution<double> unit(0, 1);
    std::shared_ptr<UIView> parent = window;
    for (int index = 1; index < kViewCount - 1; ++index) {
        const CGFloat width = 30 + 60 * unit(random), height = 20 + 40 * unit(random);
        const CGRect frame =
            CGRectMake((kScreen.width - width) * unit(random), (kScreen.height - height) * unit(random), width, height);
        std::shared_ptr<UIView> view;
        switch (index % 5) {
            case 0: {
                auto imageView = std::make_shared<UIImageView>(frame);
                imageView->setImage(thumbnail);
                imageView->setContentMode(index % 2 ? UIViewContentModeScaleAspectFit
                                                    : UIViewContentModeScaleAspectFill);
                imageView->setClipsToBounds(true);
                view = imageView;
                break;
            }
            case 1:
                view = std::make_shared<UIView>(frame);
                view->setBackgroundColor(UIColor::colorWithHue(unit(random), 0.6, 0.9, 1));
                view->layer()->setCornerRadius(8);
                view->layer()->setShadowColor(UIColor::blackColor()->CGColor());
                view->layer()->setShadowOffset(CGSizeMake(1, 1));
                view->layer()->setShadowRadius(5);
                view->layer()->setShadowOpacity(0.3F);
                break;
            case 2:
                view = std::make_shared<UIView>(frame);
                view->setBackgroundColor(UIColor::colorWithHue(unit(random), 0.5, 0.8, 1));
                view->layer()->setCornerRadius(std::min(width, height) / 2);
                view->layer()->setBorderWidth(1);
                view->layer()->setBorderColor(UIColor::blackColor()->CGColor());
                break;
            case 4:
                view = makeLabel(index, frame.origin);
                break;
            default:
                view = std::make_shared<UIView>(frame);
                view->setBackgroundColor(UIColor::colorWithWhite(unit(random), 0.9));
                break;
        }
        // Every tenth view, a label, nests inside the panel before it, as titles sit in bars.
        if (index % 10 == 9 && parent != window) {
            view->setFrame(CGRectMake(4, 4, view->frame().size.width, view->frame().size.height));
            parent->addSubview(view);
        } else {
            window->addSubview(view);
            parent = view;
        }
    }
    return window;
}

void BM_RenderPhoneTallScreenOf200Views(benchmark::State& state) {
    const auto window = makeScreen();
    const auto context = CGBitmapContextCreate(static_cast<size_t>(kScreen.width * kScale),
                                               static_cast<size_t>(kScreen.height * kScale), true, kScale);
    for (auto _ : state) {
        UIViewRenderer::renderTree(context, *window);
        benchmark::ClobberMemory();
    }
}

// One short line at scale 3, which is what a screen pays for each of its labels.
void BM_RenderOneShortLabel(benchmark::State& state) {
    const auto label = makeLabel(0, CGPointZero);
    const auto context = CGBitmapContextCreate(static_cast<size_t>(label->bounds().size.width * kScale),
                                               static_cast<size_t>(label->bounds().size.height * kScale), false, kScale);
    for (auto _ : state) {
        UIViewRenderer::renderTree(context, *label);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_RenderPhoneTallScreenOf200Views)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOneShortLabel)->Unit(benchmark::kMicrosecond);
