#pragma once

#include <optional>

#include "platform/foundation/NSData.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

// The document a print job carries: one PDF page of the media's size with the picture fitted
// into it (as large as it goes without cropping, its proportions kept) and centred. The picture
// keeps its full resolution inside the PDF. Safe on any thread.
class PrintPageDocument {
public:
    // Where the picture goes on the page, in points from the page's top left.
    static CGRect pictureRect(CGSize pictureSize, CGSize pageSize);
    // The PDF file's bytes; nothing for a picture without a bitmap or an empty page.
    static std::optional<NSData> onePagePDF(const UIImagePtr& picture, CGSize pageSize);
};
