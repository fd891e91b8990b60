#pragma once

#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIActivity.h"

// The share sheet's Print, offered when a picture can be printed. It shows the shared print
// controller's options for the first such picture over the screen that presented the sheet; the
// activity is completed when a job was accepted or a PDF saved, and not when the options were
// cancelled.
std::vector<UIActivity> printActivities(const std::vector<UIImagePtr>& images);
