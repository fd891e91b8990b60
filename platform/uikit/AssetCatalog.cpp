#include "platform/uikit/AssetCatalog.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/private/CGContext+Cairo.h"

namespace {

// Asset names come from storyboards and scripts; one that could climb out of the folder is no name.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string scaleSuffix(CGFloat scale) { return "@" + std::to_string(static_cast<int>(scale)) + "x"; }

}  // namespace

AssetCatalog& AssetCatalog::shared() {
    static AssetCatalog catalog(stringByAppendingPathComponent(QB_RESOURCES_DIR, "assets"));
    return catalog;
}

void AssetCatalog::setDirectory(std::string directory) {
    directory_ = std::move(directory);
    cache_.clear();
}

UIImagePtr AssetCatalog::imageNamed(const std::string& name, CGFloat scale) {
    const auto key = std::make_pair(name, scale);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    std::string error = "it is not a plain file name";
    UIImagePtr image = isPlainName(name) ? load(name, scale, &error) : nullptr;
    if (!image) {
        NSLog("Could not load the image named \"%s\": %s", name, error);
        return nullptr;
    }
    cache_[key] = image;
    return image;
}

std::string AssetCatalog::nameOfImage(const UIImage* image) const {
    if (!image) return {};
    for (const auto& [key, cached] : cache_) {
        if (cached.get() == image) return key.first;
    }
    return {};
}

UIImagePtr AssetCatalog::load(const std::string& name, CGFloat scale, std::string* error) const {
    const std::string svg = stringByAppendingPathComponent(directory_, name + ".svg");
    if (isFile(svg)) return loadSVG(svg, scale, error);
    return loadPNG(name, scale, error);
}

UIImagePtr AssetCatalog::loadSVG(const std::string& path, CGFloat scale, std::string* error) const {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
    if (!handle) {
        *error = path + " is not a readable SVG: " + (failure ? failure->message : "unknown error");
        if (failure) g_error_free(failure);
        return nullptr;
    }
    gdouble width = 0;
    gdouble height = 0;
    UIImagePtr image;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        const CGContextRef context =
            CGBitmapContextCreate(static_cast<size_t>(std::ceil(width * scale)),
                                  static_cast<size_t>(std::ceil(height * scale)), false, scale);
        const RsvgRectangle viewport{0, 0, width, height};
        if (context && rsvg_handle_render_document(handle, CGContextGetCairo(context), &viewport, &failure)) {
            image = UIImage::imageWithCGImage(CGBitmapContextCreateImage(context), scale);
        } else {
            *error = path + " could not be rendered" + (failure ? std::string(": ") + failure->message : "");
            if (failure) g_error_free(failure);
        }
    } else {
        *error = path + " has no width and height to size the picture by";
    }
    g_object_unref(handle);
    return image;
}

UIImagePtr AssetCatalog::loadPNG(const std::string& name, CGFloat scale, std::string* error) const {
    std::vector<std::pair<std::string, CGFloat>> candidates{{name + scaleSuffix(scale), scale}, {name, 1}};
    for (CGFloat other : {3.0, 2.0}) {
        if (other != scale) candidates.emplace_back(name + scaleSuffix(other), other);
    }
    for (const auto& [fileName, fileScale] : candidates) {
        const std::string path = stringByAppendingPathComponent(directory_, fileName + ".png");
        if (!isFile(path)) continue;
        const auto contents = NSData::dataWithContentsOfFile(path);
        DecodeResult decoded = contents ? decodeImage(contents->bytes(), contents->length()) : DecodeResult{};
        if (!decoded) {
            *error = path + " is not a readable picture" + (decoded.error.empty() ? "" : ": " + decoded.error);
            return nullptr;
        }
        return UIImage::imageWithCGImage(decoded.image, fileScale);
    }
    *error = "there is no " + name + ".svg or " + name + ".png in " + directory_;
    return nullptr;
}
