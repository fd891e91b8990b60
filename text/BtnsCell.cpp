#include "text/BtnsCell.h"

#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

const auto registration = ClassRegistry::shared()
                              .registerClass<BtnsCell>("BtnsCell", "UICollectionViewCell")
                              .outlet("btnImageView", &BtnsCell::setBtnImageView)
                              .outlet("btnTextLbl", &BtnsCell::setBtnTextLbl);

}  // namespace

BtnsCell::BtnsCell(CGRect frame) : UICollectionViewCell(frame) {}

BtnsCell::BtnsCell(NSCoder&) {}
