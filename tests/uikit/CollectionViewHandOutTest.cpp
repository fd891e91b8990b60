#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/uikit/UICollectionView.h"

namespace {

// A cell that records every selected state it is told.
class RecordingCell : public UICollectionViewCell {
public:
    std::vector<bool> told;
    void setSelected(bool selected) override {
        UICollectionViewCell::setSelected(selected);
        told.push_back(selected);
    }
};

class Words : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    long numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, long) override { return 20; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& view,
                                                                 const NSIndexPath& indexPath) override {
        auto cell = std::static_pointer_cast<RecordingCell>(view->dequeueReusableCellWithReuseIdentifier("Word", indexPath));
        cell->told.clear();
        return cell;
    }
    CGSize sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                  const std::shared_ptr<UICollectionViewFlowLayout>&, const NSIndexPath&) override {
        return CGSizeMake(100, 80);
    }
};

// Every cell handed out hears its selected state, false included, even when it already had it, so
// that a cell that styles itself in setSelected never keeps its prototype's look.
TEST(CollectionViewHandOut, TellsEveryCellItsSelectedState) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    const auto collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 300, 80), layout);
    collection->registerClass<RecordingCell>("Word");
    const auto words = std::make_shared<Words>();
    collection->setDataSource(words);
    collection->setDelegate(words);
    collection->layoutIfNeeded();

    for (const auto& cell : collection->visibleCells()) {
        EXPECT_EQ(std::static_pointer_cast<RecordingCell>(cell)->told, std::vector<bool>{false});
    }
    collection->selectItemAtIndexPath({1, 0}, false, UICollectionViewScrollPositionNone);
    collection->reloadData();
    collection->layoutIfNeeded();
    for (const auto& cell : collection->visibleCells()) {
        const bool selected = collection->indexPathForCell(cell)->item == 1;
        EXPECT_EQ(std::static_pointer_cast<RecordingCell>(cell)->told, std::vector<bool>{selected});
    }
    // Cells that scroll into sight are handed out too.
    collection->setContentOffset(CGPointMake(1000, 0));
    collection->layoutIfNeeded();
    for (const auto& cell : collection->visibleCells()) {
        EXPECT_EQ(std::static_pointer_cast<RecordingCell>(cell)->told, std::vector<bool>{false});
    }
}

}  // namespace
