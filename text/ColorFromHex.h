#pragma once

#include <string_view>

#include "platform/graphics/UIColor.h"

// The colour written as hexadecimal digits (red, green and blue bytes, as "ff0a54"), after at most
// one leading "#". The number is read as the platform's hexadecimal scanner reads it: leading
// white space and "0x" are allowed and reading stops at the first other character, so only the
// lowest six digits' worth of bits count. Text that starts with no number gives black.
UIColorPtr colorFromHex(std::string_view hex, CGFloat alpha = 1.0);
