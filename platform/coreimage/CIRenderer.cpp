#include "platform/coreimage/CIRenderer.h"

#include <vector>

#include "platform/imaging/vImageTiling.h"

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
    // The bands split the output exactly as the imaging kernels split theirs, on the same pool.
    const vImage_Buffer destination{pixels.data, pixels.height, pixels.width, pixels.rowBytes};
    const size_t bands = vImageTileCount(destination, mode == CIRenderMode::singleThread ? kvImageDoNotTile : 0);
    vImageForEachTile(pixels.height, bands, [&](size_t, vImageRowRange rows) {
        kernel.renderRows(inputs, pixels, static_cast<size_t>(rows.begin), static_cast<size_t>(rows.end));
    });
    return output;
}
