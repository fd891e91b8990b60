#include "platform/graphics/UIGraphics.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/graphics/private/UIGraphics+Stack.h"

namespace {

std::atomic<CGFloat> mainScreenScale{3};

struct StackEntry {
    // Null for a begin that failed: it keeps its place so that the matching end pops it, while
    // drawing goes on into whatever context was current before.
    CGContextRef context;
    // Contexts pushed by UIGraphicsPushContext are drawn into but never turned into pictures.
    bool isImageContext = false;
    CGFloat scale = 1;
};

std::vector<StackEntry>& contextStack() {
    thread_local std::vector<StackEntry> stack;
    return stack;
}

// Pixel sizes round up, but a product such as (100 / 3) x 3 that lands a hair above a whole
// number must not gain a pixel.
size_t pixelsFor(CGFloat points, CGFloat scale) {
    constexpr CGFloat roundingSlack = 1e-6;
    return static_cast<size_t>(std::ceil(points * scale - roundingSlack));
}

}  // namespace

CGFloat UIGraphicsMainScreenScale() { return mainScreenScale.load(); }

void UIGraphicsSetMainScreenScale(CGFloat scale) {
    if (scale > 0 && std::isfinite(scale)) mainScreenScale.store(scale);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = UIGraphicsMainScreenScale();
    constexpr CGFloat pixelLimit = 32767;
    CGContextRef context;
    if (size.width > 0 && size.height > 0 && size.width * scale <= pixelLimit && size.height * scale <= pixelLimit) {
        context = CGBitmapContextCreate(pixelsFor(size.width, scale), pixelsFor(size.height, scale), opaque, scale);
    }
    contextStack().push_back({std::move(context), true, scale});
}

void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

CGContextRef UIGraphicsGetCurrentContext() {
    const auto& stack = contextStack();
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
        if (entry->context) return entry->context;
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    const auto& stack = contextStack();
    if (stack.empty() || !stack.back().isImageContext || !stack.back().context) return nullptr;
    auto bitmap = CGBitmapContextCreateImage(stack.back().context);
    if (!bitmap) return nullptr;
    return UIImage::imageWithCGImage(std::move(bitmap), stack.back().scale);
}

// As on the platform, ending does nothing unless the current context is an image context.
void UIGraphicsEndImageContext() {
    auto& stack = contextStack();
    if (!stack.empty() && stack.back().isImageContext) stack.pop_back();
}

size_t UIGraphicsContextStackDepth() { return contextStack().size(); }

void UIGraphicsPushContext(const CGContextRef& context) {
    if (context) contextStack().push_back({context, false, 1});
}

void UIGraphicsPopContext() {
    auto& stack = contextStack();
    if (!stack.empty()) stack.pop_back();
}
