#include "platform/uikit/UICollectionView.h"

#include <algorithm>

#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/UITouch.h"

namespace {

// Where an item of [minimum, minimum + length) goes along one axis of a view of visibleLength.
CGFloat offsetPlacing(CGFloat minimum, CGFloat length, CGFloat visibleLength, bool start, bool centred, bool end,
                      CGFloat current) {
    if (start) return minimum;
    if (centred) return minimum + length / 2 - visibleLength / 2;
    if (end) return minimum + length - visibleLength;
    return current;
}

}  // namespace

UICollectionView::UICollectionView() : UICollectionView(CGRectZero, nullptr) {}

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

std::shared_ptr<UICollectionView> UICollectionView::sharedCollectionView() {
    return std::static_pointer_cast<UICollectionView>(shared_from_this());
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    // The delegate may size the items differently.
    laidOutForBoundsSize_.reset();
    setNeedsLayout();
}

void UICollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath&) {
    auto& kept = reusableCells_[identifier];
    if (!kept.empty()) {
        auto cell = kept.back();
        kept.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.find(identifier);
    if (factory == factories_.end()) {
        fatalError("UICollectionView: could not dequeue a cell with identifier " + identifier +
                   " - register a prototype cell for the identifier first");
    }
    auto cell = factory->second();
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void UICollectionView::reloadData() {
    for (const auto& [item, cell] : visibleCells_) recycle(cell);
    visibleCells_.clear();
    laidOutForBoundsSize_.reset();
    setNeedsLayout();
}

void UICollectionView::recycle(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    reusableCells_[cell->reuseIdentifier()].push_back(cell);
}

long UICollectionView::numberOfItemsInSection(long) {
    prepareLayout();
    return static_cast<long>(itemFrames_.size());
}

void UICollectionView::prepareLayout() {
    const CGSize boundsSize = bounds().size;
    if (laidOutForBoundsSize_ == boundsSize) return;
    laidOutForBoundsSize_ = boundsSize;
    const auto self = sharedCollectionView();
    const auto source = dataSource();
    const long count = source ? std::max(source->numberOfItemsInSection(self, 0), 0L) : 0;
    const auto sizing = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate());
    std::vector<CGSize> sizes;
    sizes.reserve(static_cast<size_t>(count));
    for (long item = 0; item < count; ++item) {
        sizes.push_back(sizing ? sizing->sizeForItemAtIndexPath(self, layout_, {item, 0}) : layout_->itemSize());
    }
    auto result = layout_->layout(sizes, boundsSize);
    itemFrames_ = std::move(result.frames);
    setContentSize(result.contentSize);
    if (selectedItem_ && *selectedItem_ >= count) selectedItem_.reset();
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    prepareLayout();
    updateVisibleCells();
}

void UICollectionView::updateVisibleCells() {
    const CGRect visible = bounds();
    for (auto entry = visibleCells_.begin(); entry != visibleCells_.end();) {
        const auto item = static_cast<size_t>(entry->first);
        if (item < itemFrames_.size() && CGRectIntersectsRect(itemFrames_[item], visible)) {
            ++entry;
            continue;
        }
        recycle(entry->second);
        entry = visibleCells_.erase(entry);
    }
    const auto source = dataSource();
    if (!source) return;
    const auto self = sharedCollectionView();
    for (size_t item = 0; item < itemFrames_.size(); ++item) {
        if (!CGRectIntersectsRect(itemFrames_[item], visible)) continue;
        const long number = static_cast<long>(item);
        auto& cell = visibleCells_[number];
        const bool selected = selectedItem_ == number;
        if (!cell) {
            cell = source->cellForItemAtIndexPath(self, {number, 0});
            if (!cell) {
                fatalError("UICollectionView: the data source returned no cell for item " + std::to_string(number));
            }
            addSubview(cell);
            // A cell handed out is always told its state, true or false, as the platform does on
            // reuse, so that a cell restyling itself for the selection never keeps the look its
            // prototype or its previous item gave it.
            cell->setSelected(selected);
        } else if (cell->isSelected() != selected) {
            cell->setSelected(selected);
        }
        cell->setFrame(itemFrames_[item]);
    }
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const {
    const auto found = visibleCells_.find(indexPath.item);
    return found == visibleCells_.end() || indexPath.section != 0 ? nullptr : found->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const std::shared_ptr<UICollectionViewCell>& cell) const {
    for (const auto& [item, shown] : visibleCells_) {
        if (shown == cell) return NSIndexPath{item, 0};
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    prepareLayout();
    for (size_t item = 0; item < itemFrames_.size(); ++item) {
        if (CGRectContainsPoint(itemFrames_[item], point)) return NSIndexPath{static_cast<long>(item), 0};
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (const auto& [item, cell] : visibleCells_) cells.push_back(cell);
    return cells;
}

void UICollectionView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows) setSelectedItem(std::nullopt);
}

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const {
    if (!selectedItem_) return {};
    return {NSIndexPath{*selectedItem_, 0}};
}

void UICollectionView::setSelectedItem(std::optional<long> item) {
    selectedItem_ = item;
    for (const auto& [number, cell] : visibleCells_) {
        if (cell->isSelected() != (item == number)) cell->setSelected(item == number);
    }
}

void UICollectionView::selectItemAtIndexPath(const NSIndexPath& indexPath, bool animated,
                                             UICollectionViewScrollPosition position) {
    if (!allowsSelection_ || indexPath.section != 0 || indexPath.item < 0 ||
        indexPath.item >= numberOfItemsInSection(0))
        return;
    setSelectedItem(indexPath.item);
    if (position != UICollectionViewScrollPositionNone) scrollToItemAtIndexPath(indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
    if (indexPath.section == 0 && selectedItem_ == indexPath.item) setSelectedItem(std::nullopt);
}

void UICollectionView::selectItemAsUser(long item) {
    if (!allowsSelection_ || item < 0 || item >= numberOfItemsInSection(0)) return;
    const std::optional<long> previous = selectedItem_;
    const auto self = sharedCollectionView();
    const auto watcher = delegate();
    if (previous && *previous != item) {
        setSelectedItem(std::nullopt);
        if (watcher) watcher->didDeselectItemAtIndexPath(self, {*previous, 0});
    }
    setSelectedItem(item);
    if (watcher) watcher->didSelectItemAtIndexPath(self, {item, 0});
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position,
                                               bool animated) {
    prepareLayout();
    if (indexPath.section != 0 || indexPath.item < 0 || static_cast<size_t>(indexPath.item) >= itemFrames_.size()) {
        return;
    }
    const CGRect frame = itemFrames_[static_cast<size_t>(indexPath.item)];
    const CGRect visible = bounds();
    const CGPoint wanted{
        offsetPlacing(frame.origin.x, frame.size.width, visible.size.width, position & UICollectionViewScrollPositionLeft,
                      position & UICollectionViewScrollPositionCenteredHorizontally,
                      position & UICollectionViewScrollPositionRight, visible.origin.x),
        offsetPlacing(frame.origin.y, frame.size.height, visible.size.height, position & UICollectionViewScrollPositionTop,
                      position & UICollectionViewScrollPositionCenteredVertically,
                      position & UICollectionViewScrollPositionBottom, visible.origin.y),
    };
    setContentOffset(clampedOffset(wanted), animated);
}

std::optional<long> UICollectionView::itemUnderTouch(const UITouchSet& touches) {
    if (touches.empty()) return std::nullopt;
    const auto indexPath = indexPathForItemAtPoint(touches.front()->locationInView(shared_from_this()));
    return indexPath ? std::optional<long>(indexPath->item) : std::nullopt;
}

void UICollectionView::touchesBegan(const UITouchSet& touches, UIEvent*) { touchedItem_ = itemUnderTouch(touches); }

void UICollectionView::touchesMoved(const UITouchSet&, UIEvent*) {}

void UICollectionView::touchesEnded(const UITouchSet& touches, UIEvent*) {
    const std::optional<long> touched = touchedItem_;
    touchedItem_.reset();
    if (touched && itemUnderTouch(touches) == touched) selectItemAsUser(*touched);
}

void UICollectionView::touchesCancelled(const UITouchSet&, UIEvent*) { touchedItem_.reset(); }
