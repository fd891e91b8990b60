#include "platform/graphics/private/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/NSLog.h"

// libpng reports errors by longjmp back to the frame that called setjmp. The functions that call
// setjmp below (readPng, writePng) therefore keep every piece of state in a plain struct owned by
// their caller and hold no C++ object with a destructor, so a jump skips nothing that needs
// cleaning up; the callers free what the struct holds once the jump has landed.

namespace {

// libpng refuses wider or taller images before reading further, and caps what it buffers for
// ancillary chunks, so a hostile header cannot make it allocate much.
constexpr png_uint_32 kMaxSide = 1'000'000;
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;
constexpr size_t kMessageSize = 200;

void freePixels(void*, void* pixels) { std::free(pixels); }

void recordError(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, kMessageSize, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about things libpng has already recovered from (an unknown chunk, a damaged text
// chunk); the picture is still good, and a successful decode writes nothing to the log.
void ignoreWarning(png_structp, png_const_charp) {}

struct PngReader {
    const uint8_t* input;
    size_t length;
    size_t position;
    char message[kMessageSize];
    png_structp png;
    png_infop info;
    png_uint_32 width;
    png_uint_32 height;
    bool hasAlpha;
    bool tooLarge;
    uint8_t* pixels;
    png_bytep* rows;
};

void readInput(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->length - reader->position) png_error(png, "the data ends early");
    std::memcpy(out, reader->input + reader->position, count);
    reader->position += count;
}

// Asks libpng for 8-bit BGRA (or BGRX with 255 in the filler byte) whatever the file holds.
void requestBGRA(PngReader* reader) {
    png_set_expand(reader->png);
    png_set_scale_16(reader->png);
    png_set_gray_to_rgb(reader->png);
    png_set_bgr(reader->png);
    if (!reader->hasAlpha) png_set_filler(reader->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(reader->png);
    png_read_update_info(reader->png, reader->info);
}

bool readPng(PngReader* reader) {
    if (setjmp(png_jmpbuf(reader->png))) return false;
    png_set_read_fn(reader->png, reader, readInput);
    png_set_user_limits(reader->png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(reader->png, kMaxChunkBytes);
    png_read_info(reader->png, reader->info);

    reader->width = png_get_image_width(reader->png, reader->info);
    reader->height = png_get_image_height(reader->png, reader->info);
    if (static_cast<uint64_t>(reader->width) * reader->height > kMaxDecodedPixels) {
        reader->tooLarge = true;
        return false;
    }
    reader->hasAlpha = (png_get_color_type(reader->png, reader->info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(reader->png, reader->info, PNG_INFO_tRNS) != 0;
    requestBGRA(reader);
    if (png_get_rowbytes(reader->png, reader->info) != size_t{reader->width} * 4) {
        png_error(reader->png, "unexpected pixel layout after conversion");
    }

    reader->pixels = static_cast<uint8_t*>(std::malloc(size_t{reader->height} * reader->width * 4));
    reader->rows = static_cast<png_bytep*>(std::malloc(size_t{reader->height} * sizeof(png_bytep)));
    if (!reader->pixels || !reader->rows) png_error(reader->png, "not enough memory for the pixels");
    for (png_uint_32 y = 0; y < reader->height; ++y) {
        reader->rows[y] = reader->pixels + size_t{y} * reader->width * 4;
    }
    png_read_image(reader->png, reader->rows);
    png_read_end(reader->png, nullptr);
    return true;
}

// Rounds c x a / 255 to the nearest integer, which is what lets a premultiplied bitmap survive the
// trip through straight alpha in a file bit for bit.
void premultiply(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        const unsigned alpha = p[3];
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * alpha + 127) / 255);
    }
}

struct PngWriter {
    char message[kMessageSize];
    png_structp png;
    png_infop info;
    const CGImage* bitmap;
    bool withAlpha;
    uint8_t* row;
    uint8_t* output;
    size_t size;
    size_t capacity;
};

void writeOutput(png_structp png, png_bytep data, size_t count) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    if (count > writer->capacity - writer->size) {
        size_t capacity = writer->capacity ? writer->capacity * 2 : 64 * 1024;
        while (capacity - writer->size < count) capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(writer->output, capacity));
        if (!grown) png_error(png, "not enough memory for the file");
        writer->output = grown;
        writer->capacity = capacity;
    }
    std::memcpy(writer->output + writer->size, data, count);
    writer->size += count;
}

void flushOutput(png_structp) {}

// Turns one row of premultiplied BGRA into straight RGBA, or RGB without alpha. Each colour is
// rounded to the nearest straight value; where alpha is 0 the colour is lost and written as 0.
void convertRow(PngWriter* writer, size_t y) {
    const uint8_t* in = writer->bitmap->pixel(0, y);
    uint8_t* out = writer->row;
    for (size_t x = 0; x < writer->bitmap->width(); ++x, in += 4) {
        const unsigned alpha = in[3];
        if (!writer->withAlpha) {
            *out++ = in[2], *out++ = in[1], *out++ = in[0];
            continue;
        }
        for (int c = 2; c >= 0; --c) {
            unsigned value = 0;
            if (alpha == 255) {
                value = in[c];
            } else if (alpha != 0) {
                value = (in[c] * 255u + alpha / 2) / alpha;
                if (value > 255) value = 255;
            }
            *out++ = static_cast<uint8_t>(value);
        }
        *out++ = static_cast<uint8_t>(alpha);
    }
}

bool writePng(PngWriter* writer) {
    if (setjmp(png_jmpbuf(writer->png))) return false;
    png_set_write_fn(writer->png, writer, writeOutput, flushOutput);
    png_set_IHDR(writer->png, writer->info, static_cast<png_uint_32>(writer->bitmap->width()),
                 static_cast<png_uint_32>(writer->bitmap->height()), 8,
                 writer->withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer->png, writer->info);
    for (size_t y = 0; y < writer->bitmap->height(); ++y) {
        convertRow(writer, y);
        png_write_row(writer->png, writer->row);
    }
    png_write_end(writer->png, writer->info);
    return true;
}

}  // namespace

DecodeResult decodePng(const uint8_t* bytes, size_t length) {
    PngReader reader{};
    reader.input = bytes;
    reader.length = length;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader.message, recordError, ignoreWarning);
    if (reader.png) reader.info = png_create_info_struct(reader.png);
    const bool started = reader.info != nullptr;
    const bool decoded = started && readPng(&reader);
    png_destroy_read_struct(&reader.png, &reader.info, nullptr);
    std::free(reader.rows);

    if (!decoded) {
        std::free(reader.pixels);
        if (reader.tooLarge) {
            return {nullptr, NSStringWithFormat("PNG is %u x %u pixels, more than the %zu-megapixel limit",
                                                reader.width, reader.height, kMaxDecodedPixels / 1'000'000)};
        }
        if (!started) return {nullptr, "PNG decoder could not start: not enough memory"};
        return {nullptr, NSStringWithFormat("PNG is damaged (%s)", reader.message)};
    }
    if (reader.hasAlpha) premultiply(reader.pixels, size_t{reader.width} * reader.height);
    auto image = CGImage::adopt(reader.pixels, reader.width, reader.height, size_t{reader.width} * 4,
                                reader.hasAlpha ? kPremultipliedBGRA : kOpaqueBGRA, freePixels, nullptr);
    if (!image) {
        std::free(reader.pixels);
        return {nullptr, "PNG has an empty image"};
    }
    return {std::move(image), {}};
}

std::optional<NSData> encodePng(const CGImage& bitmap, std::string& error) {
    PngWriter writer{};
    writer.bitmap = &bitmap;
    writer.withAlpha = bitmap.hasAlpha();
    writer.row = static_cast<uint8_t*>(std::malloc(bitmap.width() * 4));
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer.message, recordError, ignoreWarning);
    if (writer.png) writer.info = png_create_info_struct(writer.png);
    const bool started = writer.row && writer.info;
    const bool written = started && writePng(&writer);
    png_destroy_write_struct(&writer.png, &writer.info);
    std::free(writer.row);

    std::optional<NSData> file;
    if (written) {
        file = NSData(writer.output, writer.size);
    } else if (!started) {
        error = "PNG encoder could not start: not enough memory";
    } else {
        error = writer.message;
    }
    std::free(writer.output);
    return file;
}
