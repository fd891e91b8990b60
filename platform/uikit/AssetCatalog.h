#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/UIImage.h"

// The pictures that ship with the program, by name: NAME.svg in the asset folder, rendered at the
// requested scale with its point size taken from the SVG's own width and height, or else a PNG:
// NAME@Sx.png for scale S, then NAME.png (scale 1), then the other scales. Pictures are kept per
// name and scale, so screens asking again get the same image.
class AssetCatalog {
public:
    // The program's catalogue, over resources/assets.
    static AssetCatalog& shared();

    explicit AssetCatalog(std::string directory) : directory_(std::move(directory)) {}

    const std::string& directory() const { return directory_; }
    // Moving the catalogue forgets what it has loaded.
    void setDirectory(std::string directory);

    // nullptr, with one log line, for a name that has no picture or one that cannot be read.
    UIImagePtr imageNamed(const std::string& name, CGFloat scale);

    // The name this catalogue loaded the picture under, or an empty string for any other picture.
    std::string nameOfImage(const UIImage* image) const;

private:
    // Each answers nothing with the reason in `error`.
    UIImagePtr load(const std::string& name, CGFloat scale, std::string* error) const;
    UIImagePtr loadSVG(const std::string& path, CGFloat scale, std::string* error) const;
    UIImagePtr loadPNG(const std::string& name, CGFloat scale, std::string* error) const;

    std::string directory_;
    std::map<std::pair<std::string, CGFloat>, UIImagePtr> cache_;
};
