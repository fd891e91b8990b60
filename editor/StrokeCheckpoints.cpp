/*
 * Keeps up to four part-way pictures of a redraw, each tagged with the strokes drawn into it, and
 * hands back the furthest one whose strokes begin the new redraw. beginRedraw must come first,
 * because it sets the strokes that wants and keep measure against.
 */
#include "editor/StrokeCheckpoints.h"

#include <algorithm>

bool StrokeCheckpoints::Setting::operator==(const Setting& other) const {
    return photo == other.photo && pictureSize.width == other.pictureSize.width &&
           pictureSize.height == other.pictureSize.height && canvasSize.width == other.canvasSize.width &&
           canvasSize.height == other.canvasSize.height && scale == other.scale && brushWidth == other.brushWidth;
}

std::optional<StrokeCheckpoints::Checkpoint> StrokeCheckpoints::beginRedraw(const Setting& setting,
                                                                             const std::vector<StrokePtr>& strokes) {
    if (!(setting == setting_)) {
        kept_.clear();
        setting_ = setting;
    }
    redrawing_ = strokes;
    // Strokes compare by pointer as a prefix: kept strokes [A,B] survive a redraw of [A,B,C] but
    // not one of [A] or [A,C].
    std::erase_if(kept_, [&](const Kept& kept) {
        return kept.strokes.size() > strokes.size() ||
               !std::equal(kept.strokes.begin(), kept.strokes.end(), strokes.begin());
    });
    if (kept_.empty()) return std::nullopt;
    // The prefix with the most strokes leaves the fewest still to draw.
    const auto latest = std::max_element(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) {
        return a.checkpoint.strokeCount < b.checkpoint.strokeCount;
    });
    return latest->checkpoint;
}

bool StrokeCheckpoints::wants(size_t strokeCount) const {
    // With interval 8, counts 8, 16 and 24 are wanted; 0, 12, any count past the redraw's strokes,
    // or one already kept are not.
    if (strokeCount == 0 || strokeCount % interval != 0 || strokeCount > redrawing_.size()) return false;
    return std::none_of(kept_.begin(), kept_.end(),
                        [&](const Kept& kept) { return kept.checkpoint.strokeCount == strokeCount; });
}

void StrokeCheckpoints::keep(size_t strokeCount, UIImagePtr picture) {
    if (!picture || strokeCount > redrawing_.size()) return;
    // At capacity, keeping one more drops the picture of the fewest strokes: from 8, 16, 24 and
    // 32, the 8 goes.
    if (kept_.size() >= capacity) {
        kept_.erase(std::min_element(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) {
            return a.checkpoint.strokeCount < b.checkpoint.strokeCount;
        }));
    }
    // The check above keeps this end within redrawing_.
    const auto end = redrawing_.begin() + static_cast<std::ptrdiff_t>(strokeCount);
    kept_.push_back({{strokeCount, std::move(picture)}, std::vector<StrokePtr>(redrawing_.begin(), end)});
}

void StrokeCheckpoints::clear() {
    kept_.clear();
    redrawing_.clear();
    setting_ = {};
}
