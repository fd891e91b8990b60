#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The few raw file operations that several parts of the platform need done the same careful way.

// Writes all `length` bytes to `descriptor`, retrying short and interrupted writes. False with
// errno set on failure. A file-size limit (ulimit -f) shows as EFBIG ("File too large") like any
// other failure: the signal it would otherwise raise, which ends the process in the middle of the
// write, is ignored from the first write on.
bool writeAllBytes(int descriptor, const void* bytes, size_t length);

// Reads `descriptor` to its end, retrying interrupted reads, and stops one byte past `limit`, so
// that a device such as /dev/zero cannot fill the memory. Nothing, with errno set, on failure.
std::optional<std::vector<uint8_t>> readAllBytes(int descriptor, size_t limit);

// Renames `from` to `to` without ever replacing a file already called `to`: 0 on success,
// otherwise the errno (EEXIST when the name is taken).
int renameWithoutReplacing(const std::string& from, const std::string& to);
