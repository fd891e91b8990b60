#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"

// Writes the bytes into a new file of `directory` under the first name that nameForCounter gives,
// for the counters 1, 2, 3 ... up to mostNames, that no file holds yet: an existing file is never
// replaced. The bytes go to a hidden staging file of the same folder and are flushed to disk before
// that file takes its name, so the name never shows a partial file. Staging files left in the
// folder by a write that was killed half-way are removed first. The new file's path, or nothing
// with errorCode (when given) set to the errno (EEXIST when every name was taken).
std::optional<std::string> writeFileUnderUnusedName(const NSData& bytes, const std::string& directory,
                                                    const std::function<std::string(int counter)>& nameForCounter,
                                                    int mostNames, int* errorCode);
