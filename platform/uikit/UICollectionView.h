#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UICollectionViewCell.h"
#include "platform/uikit/UICollectionViewDataSource.h"
#include "platform/uikit/UICollectionViewDelegate.h"
#include "platform/uikit/UICollectionViewFlowLayout.h"
#include "platform/uikit/UIScrollView.h"

// Where scrolling to an item puts it; one horizontal and one vertical position may be combined.
enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1 << 0,
    UICollectionViewScrollPositionCenteredVertically = 1 << 1,
    UICollectionViewScrollPositionBottom = 1 << 2,
    UICollectionViewScrollPositionLeft = 1 << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    UICollectionViewScrollPositionRight = 1 << 5,
};

// A scrolling list of the items of one section, placed by a flow layout and shown by cells.
//
// Cells come from the data source, which dequeues them by reuse identifier: a cell that scrolls out
// of sight, or that reloadData lets go, is kept for the next dequeue of its identifier, and each
// identifier needs a prototype registered first. Cells are asked for during layout, only for the
// items in sight. One item at a time can be selected; a tap on a cell selects its item, tells the
// delegate and sets the cells' selected state; every cell handed out is told its selected state,
// true or false. The selection outlives reloadData for the items that still exist.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;

    UICollectionView();
    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewFlowLayout> layout);

    std::shared_ptr<UICollectionViewFlowLayout> collectionViewLayout() const { return layout_; }

    // Both are weak, as on the platform. The delegate takes the collection's questions; see
    // UICollectionViewDelegate.
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

    // The prototype of a reuse identifier (the storyboard's prototype cells register themselves).
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& identifier) {
        registerCellFactory(identifier, [] { return std::make_shared<Cell>(); });
    }
    // A kept cell of that identifier, or a new one from its prototype. Dequeuing an identifier with
    // no prototype is a programming error and aborts.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                const NSIndexPath& indexPath);

    // Forgets the cells and the layout; both are made again in the next layout pass.
    void reloadData();
    long numberOfItemsInSection(long section);

    // The cell showing the item, while it is in sight.
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> indexPathForCell(const std::shared_ptr<UICollectionViewCell>& cell) const;
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    std::vector<NSIndexPath> indexPathsForSelectedItems() const;
    // Selecting in code tells the delegate nothing; a position other than none also scrolls.
    void selectItemAtIndexPath(const NSIndexPath& indexPath, bool animated, UICollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

    // Scrolls the item to the position, as far as the content allows.
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;

    // A touch that lifts on the item it came down on selects that item; one that turns into a
    // drag is cancelled by the pan recogniser and selects nothing.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    std::optional<long> itemUnderTouch(const UITouchSet& touches);
    // What a tap on the item does: the selection moves to it and the delegate hears of it.
    void selectItemAsUser(long item);
    std::shared_ptr<UICollectionView> sharedCollectionView();
    void prepareLayout();
    void updateVisibleCells();
    void recycle(const std::shared_ptr<UICollectionViewCell>& cell);
    // Moves the selection, setting the selected state of the cells in sight.
    void setSelectedItem(std::optional<long> item);

    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> reusableCells_;
    std::map<long, std::shared_ptr<UICollectionViewCell>> visibleCells_;
    std::optional<long> selectedItem_;
    std::optional<long> touchedItem_;
    std::vector<CGRect> itemFrames_;
    std::optional<CGSize> laidOutForBoundsSize_;
    bool allowsSelection_ = true;
};
