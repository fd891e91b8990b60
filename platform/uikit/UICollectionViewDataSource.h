#pragma once

#include <memory>

#include "platform/uikit/NSIndexPath.h"

class UICollectionView;
class UICollectionViewCell;

// Where a collection view gets its items: how many there are in its one section, and the cell
// that shows each, dequeued from the collection view by reuse identifier.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual long numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView, long section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) = 0;
};
