#pragma once

#include <string>

// The text in upper or in lower case by the full Unicode case mappings, as the platform's
// uppercaseString and lowercaseString give it without a locale: a character may map to several
// ("ß" to "SS"), and characters without case stay as they are. Text that is not valid UTF-8 is
// returned unchanged.
std::string NSStringUppercaseString(const std::string& text);
std::string NSStringLowercaseString(const std::string& text);
