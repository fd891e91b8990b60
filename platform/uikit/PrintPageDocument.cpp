/*
 * Makes a one-page PDF in memory from a picture. A turned or mirrored picture is first redrawn
 * upright, then turned into a cairo image surface. That surface is painted, scaled by the
 * aspect-fit placement from pictureRect, onto a PDF surface whose output streams into a byte
 * vector.
 */
#include "platform/uikit/private/PrintPageDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/private/CairoImageSource.h"
#include "platform/uikit/UIViewRenderer.h"

namespace {

// Cairo calls this for each chunk of PDF output, with the byte vector as closure; it never reports
// a failure.
cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(closure);
    bytes.insert(bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture's bitmap the right way up: a turned or mirrored picture is drawn upright first.
UIImagePtr uprightPicture(const UIImagePtr& picture) {
    if (picture->imageOrientation() == UIImageOrientation::up) return picture;
    // Opaque is false so transparent parts stay transparent, and the context takes the picture's
    // own scale.
    UIGraphicsBeginImageContextWithOptions(picture->size(), false, picture->scale());
    picture->drawInRect(CGRectMake(0, 0, picture->size().width, picture->size().height));
    auto upright = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return upright;
}

}  // namespace

CGRect PrintPageDocument::pictureRect(CGSize pictureSize, CGSize pageSize) {
    return UIViewRenderer::contentRect(UIViewContentModeScaleAspectFit, pictureSize,
                                       CGRectMake(0, 0, pageSize.width, pageSize.height));
}

std::optional<NSData> PrintPageDocument::onePagePDF(const UIImagePtr& picture, CGSize pageSize) {
    // A missing picture, a picture with no bitmap, or a page with no width or height gives no PDF.
    if (!picture || !picture->CGImage() || pageSize.width <= 0 || pageSize.height <= 0) return std::nullopt;
    const UIImagePtr upright = uprightPicture(picture);
    if (!upright || !upright->CGImage()) return std::nullopt;
    const CGImage& bitmap = *upright->CGImage();
    const CairoSurfacePtr source = CairoSurfaceForImage(bitmap);
    if (!source) return std::nullopt;

    std::vector<uint8_t> bytes;
    // The page size in points becomes the PDF page size. The bytes vector must outlive the
    // surface, because the callback writes into it until the surface is finished.
    const CairoSurfacePtr page(cairo_pdf_surface_create_for_stream(appendToBytes, &bytes, pageSize.width, pageSize.height));
    cairo_t* cairo = cairo_create(page.get());
    const CGRect placed = pictureRect(upright->size(), pageSize);
    cairo_translate(cairo, placed.origin.x, placed.origin.y);
    // The scale maps the bitmap's pixels onto the placed rectangle. For example, a 2000 by 1000
    // pixel bitmap placed at 500 by 250 is drawn at 0.25 on both axes.
    cairo_scale(cairo, placed.size.width / static_cast<double>(cairo_image_surface_get_width(source.get())),
                placed.size.height / static_cast<double>(cairo_image_surface_get_height(source.get())));
    cairo_set_source_surface(cairo, source.get(), 0, 0);
    cairo_paint(cairo);
    cairo_show_page(cairo);
    // The status is read before the context is destroyed.
    const cairo_status_t drawn = cairo_status(cairo);
    cairo_destroy(cairo);
    // Finishing writes the rest of the PDF through appendToBytes, so the bytes are complete, and
    // the surface status is meaningful, only after this.
    cairo_surface_finish(page.get());
    if (drawn != CAIRO_STATUS_SUCCESS || cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return NSData(std::move(bytes));
}
