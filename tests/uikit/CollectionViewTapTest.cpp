#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/uikit/UICollectionView.h"
#include "tests/uikit/TouchTestSupport.h"

namespace {

// Ten tools of 70 x 100 points in a strip of 200 x 100 at the top of the window.
class ToolStrip : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    explicit ToolStrip(EventLog& events) : log(events) {}

    long numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, long) override { return 10; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& view,
                                                                 const NSIndexPath& indexPath) override {
        return view->dequeueReusableCellWithReuseIdentifier("BtnsCell", indexPath);
    }
    CGSize sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                  const std::shared_ptr<UICollectionViewFlowLayout>&, const NSIndexPath&) override {
        return {70, 100};
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override {
        log.push_back("select " + std::to_string(indexPath.item));
    }
    void didDeselectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override {
        log.push_back("deselect " + std::to_string(indexPath.item));
    }

    EventLog& log;
};

class CollectionViewTap : public TouchFixture, public ::testing::Test {
protected:
    CollectionViewTap() {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
        collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 200, 100), layout);
        collection->registerClass<UICollectionViewCell>("BtnsCell");
        collection->setDataSource(strip);
        collection->setDelegate(strip);
        window->addSubview(collection);
        window->layoutIfNeeded();
    }

    bool selected(long item) const { return collection->cellForItemAtIndexPath({item, 0})->isSelected(); }

    std::shared_ptr<ToolStrip> strip = std::make_shared<ToolStrip>(log);
    std::shared_ptr<UICollectionView> collection;
};

TEST_F(CollectionViewTap, ATapSelectsTheItemAndDeselectsThePreviousOne) {
    tap(CGPointMake(100, 50));  // item 1
    EXPECT_TRUE(selected(1));
    NSRunLoop::main().runFor(1);
    tap(CGPointMake(170, 50));  // item 2
    EXPECT_FALSE(selected(1));
    EXPECT_TRUE(selected(2));
    EXPECT_EQ(log, (EventLog{"select 1", "deselect 1", "select 2"}));

    // A tap in the gap between two items selects nothing.
    NSRunLoop::main().runFor(1);
    tap(CGPointMake(75, 50));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(CollectionViewTap, ADragScrollsWithoutSelecting) {
    drag(CGPointMake(180, 50), CGPointMake(20, 50));
    EXPECT_GT(collection->contentOffset().x, 100);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(collection->indexPathsForSelectedItems().empty());
}

}  // namespace
