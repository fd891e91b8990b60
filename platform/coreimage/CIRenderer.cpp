#include "platform/coreimage/CIRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/imaging/vImageTiling.h"

namespace {

constexpr size_t kBandsPerThread = 4;
constexpr size_t kFewestRowsPerBand = 16;

}  // namespace

CGImageRef CIRenderExtent(const CIImage& image, CIRenderMode mode) {
    if (image.bitmap()) return image.bitmap();
    std::vector<CGImageRef> rendered;
    std::vector<CIPixels> inputs;
    for (const CIImagePtr& input : image.inputs()) {
        CGImageRef bitmap = CIRenderExtent(*input, mode);
        if (!bitmap) return nullptr;
        inputs.push_back(CIPixels::of(*bitmap));
        rendered.push_back(std::move(bitmap));
    }
    const std::shared_ptr<CGImage> output = CGImage::create(image.pixelWidth(), image.pixelHeight());
    if (!output) return nullptr;
    const CIMutablePixels pixels = CIMutablePixels::of(*output);
    const CIKernel& kernel = *image.kernel();
    if (mode == CIRenderMode::reference) {
        kernel.renderReference(inputs, pixels);
        return output;
    }
    // The pool's threads share the bands as each comes free. The imaging kernels' rule decides whether
    // the picture is worth splitting at all; a few bands per thread then keep every thread busy to
    // the end even when one of them is held up by the rest of the machine.
    const vImage_Buffer destination{pixels.data, pixels.height, pixels.width, pixels.rowBytes};
    const size_t threads = vImageTileCount(destination, mode == CIRenderMode::singleThread ? kvImageDoNotTile : 0);
    const size_t bands = threads == 1 ? 1 : std::min<size_t>(threads * kBandsPerThread, pixels.height / kFewestRowsPerBand);
    vImageForEachTile(pixels.height, bands, [&](size_t, vImageRowRange rows) {
        kernel.renderRows(inputs, pixels, static_cast<size_t>(rows.begin), static_cast<size_t>(rows.end));
    });
    return output;
}
