#pragma once

#include <string>

// The text without the white space and line breaks at both of its ends, as trimming with the
// platform's whitespace-and-newline character set does: every Unicode space separator, line and
// paragraph separator, the tab, line feed, vertical tab, form feed, carriage return and the
// next-line character. Characters inside the text stay; text that is not valid UTF-8 is returned
// unchanged.
std::string NSStringByTrimmingWhitespaceAndNewlines(const std::string& text);
