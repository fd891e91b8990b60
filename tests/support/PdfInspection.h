#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

// What a PDF holds, as poppler's command-line tools see it: the test reads a document the way a
// printer driver would, not the way the program wrote it.
struct PdfInspection {
    int pages = 0;
    double pageWidth = 0;  // of the first page, in points
    double pageHeight = 0;
    UIImagePtr firstPage;  // rendered at `dpi`, white where nothing is drawn

    // Nothing when the tools are missing or cannot read the bytes.
    static std::optional<PdfInspection> inspect(const std::vector<uint8_t>& pdf, int dpi);
    static bool toolsInstalled();
};

// Checks that the PDF is one page of the given size whose page shows a quartered picture (see
// QuarteredPicture.h) of the given proportions fitted into the page and centred, with white
// around it. Renders at 72 dpi, so a point of the page is a pixel.
void ExpectOnePageWithQuarteredPictureFitted(const std::vector<uint8_t>& pdf, CGSize pictureSize, CGSize pageSize);
