#pragma once

#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"

// What a mail body shows: its text and, for HTML, the pictures it carries inline. A picture is
// shown only from a data: URI (PNG or JPEG in base64); any other source would mean fetching
// something from elsewhere, which a composer must not do, so it is left out. Tags other than
// images and line breaks are dropped and the common character entities decoded.
struct MailBody {
    struct Picture {
        UIImagePtr image;
        CGSize size;  // from the element's width and height when given, else the picture's own
    };

    std::string text;
    std::vector<Picture> pictures;

    static MailBody fromBody(const std::string& body, bool isHTML);

    // The HTML element that shows a PNG, given as base64, inline at a size in points. The lengths
    // are written as the shortest decimal that reads back as the same double, always with a
    // fractional part, so 375 is "375.0" and 667.5 stays "667.5".
    static std::string inlinePNGElement(const std::string& base64, CGSize size);
};
