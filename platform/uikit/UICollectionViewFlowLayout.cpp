#include "platform/uikit/UICollectionViewFlowLayout.h"

#include <algorithm>

namespace {

// A size or a point seen along the scroll direction (main) and across it (cross).
struct Axes {
    bool horizontal;
    CGFloat main(CGSize size) const { return horizontal ? size.width : size.height; }
    CGFloat cross(CGSize size) const { return horizontal ? size.height : size.width; }
    CGRect rect(CGFloat main, CGFloat cross, CGSize size) const {
        return horizontal ? CGRectMake(main, cross, size.width, size.height) : CGRectMake(cross, main, size.width, size.height);
    }
    CGSize size(CGFloat main, CGFloat cross) const { return horizontal ? CGSizeMake(main, cross) : CGSizeMake(cross, main); }
};

struct Line {
    size_t first = 0;
    size_t count = 0;
    CGFloat crossLength = 0;
    CGFloat thickness = 0;
};

}  // namespace

UICollectionViewFlowLayout::Result UICollectionViewFlowLayout::layout(const std::vector<CGSize>& itemSizes,
                                                                      CGSize boundsSize) const {
    const Axes axes{scrollDirection_ == UICollectionViewScrollDirectionHorizontal};
    const UIEdgeInsets& inset = sectionInset_;
    const CGFloat mainStart = axes.horizontal ? inset.left : inset.top;
    const CGFloat mainEnd = axes.horizontal ? inset.right : inset.bottom;
    const CGFloat crossStart = axes.horizontal ? inset.top : inset.left;
    const CGFloat crossEnd = axes.horizontal ? inset.bottom : inset.right;
    const CGFloat available = axes.cross(boundsSize) - crossStart - crossEnd;

    std::vector<Line> lines;
    for (size_t index = 0; index < itemSizes.size(); ++index) {
        const CGFloat length = axes.cross(itemSizes[index]);
        if (lines.empty() || lines.back().crossLength + minimumInteritemSpacing_ + length > available) {
            lines.push_back({index, 0, 0, 0});
        } else {
            lines.back().crossLength += minimumInteritemSpacing_;
        }
        Line& line = lines.back();
        ++line.count;
        line.crossLength += length;
        line.thickness = std::max(line.thickness, axes.main(itemSizes[index]));
    }

    Result result;
    result.frames.resize(itemSizes.size());
    CGFloat main = mainStart;
    for (size_t number = 0; number < lines.size(); ++number) {
        const Line& line = lines[number];
        const bool last = number + 1 == lines.size();
        CGFloat spacing = minimumInteritemSpacing_;
        CGFloat cross = crossStart;
        if (line.count == 1) {
            cross += (available - line.crossLength) / 2;
        } else if (!last) {
            spacing += (available - line.crossLength) / CGFloat(line.count - 1);
        }
        for (size_t index = line.first; index < line.first + line.count; ++index) {
            const CGSize size = itemSizes[index];
            result.frames[index] = axes.rect(main + (line.thickness - axes.main(size)) / 2, cross, size);
            cross += axes.cross(size) + spacing;
        }
        main += line.thickness + (last ? 0 : minimumLineSpacing_);
    }
    result.contentSize = axes.size(lines.empty() ? 0 : main + mainEnd, axes.cross(boundsSize));
    return result;
}
