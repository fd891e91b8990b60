#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UICollectionView.h"

namespace {

class CountingCell : public UICollectionViewCell {
public:
    int reuses = 0;
    std::vector<bool> selections;

    void prepareForReuse() override { ++reuses; }
    void setSelected(bool selected) override {
        UICollectionViewCell::setSelected(selected);
        selections.push_back(selected);
    }
};

// Ten tools of 70 x 100 points, even items from one prototype and odd ones from another.
class Strip : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    long count = 10;
    CGSize itemSize{70, 100};
    int cellsMade = 0;
    std::vector<std::string> events;

    long numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, long) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& view,
                                                                 const NSIndexPath& indexPath) override {
        return view->dequeueReusableCellWithReuseIdentifier(indexPath.item % 2 ? "Odd" : "Even", indexPath);
    }
    CGSize sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                  const std::shared_ptr<UICollectionViewFlowLayout>&, const NSIndexPath&) override {
        return itemSize;
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override {
        events.push_back("select " + std::to_string(indexPath.item));
    }
    void didDeselectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override {
        events.push_back("deselect " + std::to_string(indexPath.item));
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime();
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
        collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 200, 100), layout);
        for (const char* identifier : {"Even", "Odd"}) {
            collection->registerCellFactory(identifier, [this] {
                ++strip->cellsMade;
                return std::make_shared<CountingCell>();
            });
        }
        collection->setDataSource(strip);
        collection->setDelegate(strip);
        collection->layoutIfNeeded();
    }

    std::set<long> visibleItems() const {
        std::set<long> items;
        for (const auto& cell : collection->visibleCells()) items.insert(collection->indexPathForCell(cell)->item);
        return items;
    }
    std::shared_ptr<CountingCell> cell(long item) const {
        return std::dynamic_pointer_cast<CountingCell>(collection->cellForItemAtIndexPath({item, 0}));
    }

    std::shared_ptr<Strip> strip = std::make_shared<Strip>();
    std::shared_ptr<UICollectionView> collection;
};

TEST_F(CollectionViewTest, AHorizontalFlowPlacesTheDelegatesSizesInARow) {
    EXPECT_EQ(collection->numberOfItemsInSection(0), 10);
    EXPECT_EQ(collection->contentSize(), CGSizeMake(10 * 70 + 9 * 10, 100));
    EXPECT_EQ(visibleItems(), (std::set<long>{0, 1, 2}));
    for (long item : {0L, 1L, 2L}) EXPECT_EQ(cell(item)->frame(), CGRectMake(80.0 * item, 0, 70, 100));
    EXPECT_EQ(cell(0)->superview(), collection);
    EXPECT_EQ(cell(1)->reuseIdentifier(), "Odd");

    // A lower item is centred across the row; the font list's cells are 110 x 80.
    strip->itemSize = CGSizeMake(110, 80);
    collection->reloadData();
    collection->layoutIfNeeded();
    EXPECT_EQ(cell(1)->frame(), CGRectMake(120, 10, 110, 80));
}

TEST_F(CollectionViewTest, CellsThatScrollAwayAreReusedForTheirIdentifier) {
    ASSERT_EQ(strip->cellsMade, 3);
    const std::set<std::shared_ptr<CountingCell>> first{cell(0), cell(1), cell(2)};
    collection->setContentOffset(CGPointMake(240, 0));  // items 3 to 5
    collection->layoutIfNeeded();
    EXPECT_EQ(visibleItems(), (std::set<long>{3, 4, 5}));
    EXPECT_TRUE(first.contains(cell(3)));
    EXPECT_TRUE(first.contains(cell(4)));
    EXPECT_EQ(cell(3)->reuses, 1);
    for (long item : {3L, 4L, 5L}) EXPECT_EQ(cell(item)->reuseIdentifier(), item % 2 ? "Odd" : "Even");
    EXPECT_EQ(strip->cellsMade, 4);
    EXPECT_EQ(cell(4)->frame().origin.x, 320);

    // reloadData hands the cells back too.
    collection->reloadData();
    collection->layoutIfNeeded();
    EXPECT_EQ(strip->cellsMade, 4);
}

TEST_F(CollectionViewTest, DequeuingAnUnknownIdentifierAborts) {
    EXPECT_DEATH(collection->dequeueReusableCellWithReuseIdentifier("FontCell", {0, 0}),
                 "could not dequeue a cell with identifier FontCell");
}

TEST_F(CollectionViewTest, SelectionSetsTheCellsSelectedStateAndOutlivesReloadData) {
    collection->selectItemAtIndexPath({1, 0}, false, UICollectionViewScrollPositionNone);
    EXPECT_TRUE(cell(1)->isSelected());
    collection->selectItemAtIndexPath({2, 0}, false, UICollectionViewScrollPositionNone);
    EXPECT_FALSE(cell(1)->isSelected());
    EXPECT_TRUE(cell(2)->isSelected());
    EXPECT_TRUE(strip->events.empty());

    collection->reloadData();
    collection->layoutIfNeeded();
    ASSERT_EQ(collection->indexPathsForSelectedItems(), (std::vector<NSIndexPath>{{2, 0}}));
    for (long item : {0L, 1L, 2L}) EXPECT_EQ(cell(item)->isSelected(), item == 2);

    // A selected cell that scrolls away and comes back as another item is not selected.
    collection->setContentOffset(CGPointMake(240, 0));
    collection->layoutIfNeeded();
    for (long item : {3L, 4L, 5L}) EXPECT_FALSE(cell(item)->isSelected());

    strip->count = 2;
    collection->reloadData();
    collection->layoutIfNeeded();
    EXPECT_TRUE(collection->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, ScrollsAnItemToTheCentreAsFarAsTheContentAllows) {
    struct Case {
        long item;
        CGFloat expected;
    };
    for (const Case& c : {Case{5, 5 * 80 + 35 - 100}, Case{0, 0}, Case{9, 790 - 200}, Case{3, 3 * 80 + 35 - 100}}) {
        SCOPED_TRACE(c.item);
        collection->scrollToItemAtIndexPath({c.item, 0}, UICollectionViewScrollPositionCenteredHorizontally, false);
        EXPECT_EQ(collection->contentOffset(), CGPointMake(c.expected, 0));
    }
    collection->scrollToItemAtIndexPath({6, 0}, UICollectionViewScrollPositionCenteredHorizontally, true);
    EXPECT_EQ(collection->contentOffset().x, 3 * 80 + 35 - 100);
    NSRunLoop::main().runFor(UIScrollView::scrollAnimationDuration + 0.05);
    EXPECT_EQ(collection->contentOffset().x, 6 * 80 + 35 - 100);
    collection->layoutIfNeeded();
    EXPECT_TRUE(visibleItems().contains(6));
}

}  // namespace
