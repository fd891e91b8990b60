#pragma once

#include "platform/graphics/UIImage.h"

// The Core Image filters of the effect list, each with the values of its thumbnail or of the effect
// the list applies.
enum class EffectFilterValues { thumbnail, applied };

// The picture's bitmap through the filter of effect index (1 to 5 in the list), rendered by a new
// context over the output's whole extent and wrapped at scale 1; nullptr, after the failing step's
// log line, when any step gives nothing.
UIImagePtr EffectFilterImage(const UIImagePtr& picture, size_t index, EffectFilterValues values);
