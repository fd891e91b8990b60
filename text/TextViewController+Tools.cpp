#include "platform/foundation/NSLog.h"
#include "platform/uikit/UICollectionView.h"
#include "text/TextViewController.h"

long TextViewController::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, long) { return 0; }

std::shared_ptr<UICollectionViewCell> TextViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {
    return nullptr;
}

void TextViewController::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {
    NSLog("The tool strip is not built yet");
}

CGSize TextViewController::sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                  const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                                  const NSIndexPath&) {
    return layout->itemSize();
}

void TextViewController::startTextEntry() { NSLog("The Add tool is not built yet"); }
