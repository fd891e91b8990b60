#pragma once

#include <string>

#include "platform/graphics/UIImage.h"

// imageNamed: a picture of the program's asset catalogue at the main screen's scale, or nullptr
// (with one log line) when there is none by that name.
UIImagePtr UIImageNamed(const std::string& name);

// The asset name a picture was loaded under, or an empty string for a picture that does not come
// from the catalogue.
std::string UIImageAssetName(const UIImagePtr& image);
