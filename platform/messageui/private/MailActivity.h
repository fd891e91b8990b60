#pragma once

#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIActivity.h"

// The share sheet's Mail, offered for pictures with a bitmap while mail can be sent. It opens a new composer
// whose HTML body shows each picture inline as a PNG; the activity is completed when the mail was
// sent or saved as a draft, and not when it was cancelled or failed.
std::vector<UIActivity> mailActivities(const std::vector<UIImagePtr>& images);
