#include "platform/uikit/AssetCatalog.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIScreen.h"

UIImagePtr UIImageNamed(const std::string& name) {
    return AssetCatalog::shared().imageNamed(name, UIScreen::mainScreen()->scale());
}

std::string UIImageAssetName(const UIImagePtr& image) { return AssetCatalog::shared().nameOfImage(image.get()); }
