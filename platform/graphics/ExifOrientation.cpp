#include "platform/graphics/private/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <climits>

namespace {

UIImageOrientation orientationFromExifValue(unsigned value) {
    switch (value) {
    case 2: return UIImageOrientation::upMirrored;
    case 3: return UIImageOrientation::down;
    case 4: return UIImageOrientation::downMirrored;
    case 5: return UIImageOrientation::leftMirrored;
    case 6: return UIImageOrientation::right;
    case 7: return UIImageOrientation::rightMirrored;
    case 8: return UIImageOrientation::left;
    default: return UIImageOrientation::up;
    }
}

}  // namespace

UIImageOrientation jpegExifOrientation(const uint8_t* bytes, size_t length) {
    ExifData* exif = exif_data_new();
    if (!exif) return UIImageOrientation::up;
    // Reading must not "repair" the block: that would invent tags the camera never wrote.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, bytes, static_cast<unsigned>(std::min<size_t>(length, UINT_MAX)));

    unsigned value = 1;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
        value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    }
    exif_data_unref(exif);
    return orientationFromExifValue(value);
}
