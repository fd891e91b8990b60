#include "platform/uikit/private/UIApplicationBannerView.h"

#include <utility>

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {
constexpr CGFloat kMargin = 8;
constexpr CGFloat kHeight = 72;
constexpr CGFloat kPadding = 12;
}  // namespace

UIApplicationBannerView::UIApplicationBannerView(std::string title, std::string body, std::function<void()> tapHandler)
    : title_(std::move(title)), body_(std::move(body)), tapHandler_(std::move(tapHandler)) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 0.96));
    layer()->setCornerRadius(13);
    layer()->setShadowOpacity(0.25);
    layer()->setShadowRadius(6);
    layer()->setShadowOffset(CGSizeMake(0, 2));
}

void UIApplicationBannerView::placeInWidth(CGFloat width) {
    setFrame(CGRectMake(kMargin, kMargin, width - 2 * kMargin, kHeight));
}

void UIApplicationBannerView::drawRect(CGRect rect) {
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGFloat width = rect.size.width - 2 * kPadding;
    TextLayout titleLayout(title_, UIFont::boldSystemFontOfSize(15), UIColor::blackColor());
    titleLayout.setNumberOfLines(1);
    titleLayout.setLineBreakMode(NSLineBreakByTruncatingTail);
    const CGFloat titleHeight = title_.empty() ? 0 : titleLayout.sizeThatFits(width).height;
    titleLayout.drawInRect(context, CGRectMake(kPadding, kPadding, width, titleHeight));
    TextLayout bodyLayout(body_, UIFont::systemFontOfSize(15), UIColor::darkGrayColor());
    bodyLayout.setNumberOfLines(2);
    bodyLayout.setLineBreakMode(NSLineBreakByTruncatingTail);
    const CGFloat top = kPadding + titleHeight;
    bodyLayout.drawInRect(context, CGRectMake(kPadding, top, width, rect.size.height - top - kPadding));
}

// The banner takes the whole touch itself, so that nothing underneath reacts to a tap meant for it.
void UIApplicationBannerView::touchesBegan(const UITouchSet&, UIEvent*) {}

// The handler usually takes the banner off screen, so both stay alive until it returns.
void UIApplicationBannerView::touchesEnded(const UITouchSet&, UIEvent*) {
    const auto keepAlive = shared_from_this();
    const auto handler = tapHandler_;
    if (handler) handler();
}
