#pragma once

#include <memory>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UICollectionViewFlowLayout.h"

class UICollectionView;

// What a collection view tells its delegate about the selection. Both methods are optional.
//
// The platform's collection view delegate also receives the scroll view's messages; here they
// stay apart, so that one screen can be the delegate of a scroll view and of a collection view
// without adopting the scroll view's protocol twice.
class UICollectionViewDelegate {
public:
    virtual ~UICollectionViewDelegate() = default;

    // The user tapped the item; the collection view has already selected it.
    virtual void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {}
    // Tapping another item took the selection away from this one.
    virtual void didDeselectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {}
};

// A delegate that also sizes the items of a flow layout. Adopting it adopts the delegate too.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // The default answer is the layout's item size.
    virtual CGSize sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                          const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                          const NSIndexPath&) {
        return layout->itemSize();
    }
};
