#include "platform/foundation/NSLog.h"
#include "text/TextViewController.h"

void TextViewController::fontViewdoneBtn(const std::shared_ptr<UIButton>&) { NSLog("The font panel is not built yet"); }

void TextViewController::fontViewcrossBtn(const std::shared_ptr<UIButton>&) { NSLog("The font panel is not built yet"); }
