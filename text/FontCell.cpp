#include "text/FontCell.h"

#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UILabel.h"

namespace {

const auto registration = ClassRegistry::shared()
                              .registerClass<FontCell>("FontCell", "UICollectionViewCell")
                              .outlet("fontLblName", &FontCell::setFontLblName)
                              .outlet("oppositeLbl", &FontCell::setOppositeLbl);

}  // namespace

FontCell::FontCell(CGRect frame) : UICollectionViewCell(frame) {}

FontCell::FontCell(NSCoder&) {}
