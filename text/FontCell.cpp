#include "text/FontCell.h"

#include "platform/graphics/UIColor.h"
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

void FontCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    if (const auto word = fontLblName()) {
        word->setTextColor(selected ? UIColor::colorWithRed(255.0 / 255, 10.0 / 255, 84.0 / 255, 1)
                                    : UIColor::colorWithRed(20.0 / 255, 20.0 / 255, 20.0 / 255, 1));
    }
}
