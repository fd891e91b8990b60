#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

// Pictures of the photo layer part-way through a full redraw of the recorded strokes. An undo
// redraws every remaining stroke over the untouched photo, thousands of segments once many strokes
// are recorded; starting from the last picture taken with the same first strokes leaves only the
// few strokes after it to draw, and gives the same pixels, since the redraw is the same from there.
//
// A picture is only good for redraws over the same photo, at the same sizes and scale and with the
// same brush width; a redraw under anything else drops them all.
class StrokeCheckpoints {
public:
    using StrokePtr = std::shared_ptr<std::vector<std::string>>;

    // What a redraw depends on besides its strokes.
    struct Setting {
        UIImagePtr photo;
        CGSize pictureSize{};
        CGSize canvasSize{};
        CGFloat scale = 0;
        float brushWidth = 0;

        bool operator==(const Setting& other) const;
    };

    struct Checkpoint {
        size_t strokeCount;
        UIImagePtr picture;
    };

    // A picture is taken after every this many strokes, and at most this many are kept: enough to
    // step back through 32 strokes before a full redraw, for four pictures' memory.
    static constexpr size_t interval = 8;
    static constexpr size_t capacity = 4;

    // Starts a redraw of `strokes` under `setting`: forgets every picture the redraw cannot use.
    // Answers the latest picture whose strokes are the first of these, if any.
    std::optional<Checkpoint> beginRedraw(const Setting& setting, const std::vector<StrokePtr>& strokes);
    // Whether the redraw should keep its picture once it has drawn this many strokes.
    bool wants(size_t strokeCount) const;
    // Keeps the redraw's picture after its first strokeCount strokes, making room by dropping the
    // picture of the fewest strokes.
    void keep(size_t strokeCount, UIImagePtr picture);
    void clear();

private:
    struct Kept {
        Checkpoint checkpoint;
        // The strokes drawn into the picture, held so that no other stroke can take their place.
        std::vector<StrokePtr> strokes;
    };

    Setting setting_;
    // The strokes of the redraw under way, oldest first.
    std::vector<StrokePtr> redrawing_;
    std::vector<Kept> kept_;
};
