#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The value as JSON text, with indent spaces a level (-1: one line). Text from outside (a file
// name in another encoding, a program's binary output) is written with U+FFFD in place of each
// byte that is not UTF-8, so one odd string can neither stop the rest from being written nor end
// the program with the library's exception.
std::string JSONTextReplacingBadUTF8(const nlohmann::json& value, int indent = -1);
