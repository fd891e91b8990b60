#pragma once

#include <memory>
#include <optional>
#include <string>

class NSData;
class NSError;

// The services keep their files (settings, counts, the device token, the push socket) where only
// the user can reach them. These helpers are the one place that enforces it.

// Makes sure `path` is a folder of ours that nobody else can enter: missing folders on the way are
// created with mode 0700, and the folder itself must be a real folder (not a link) owned by us; a
// wider mode is tightened to 0700. Otherwise answers false with the reason in `error`.
bool preparePrivateDirectory(const std::string& path, std::shared_ptr<NSError>* error);

// Writes `data` atomically to `path` in a private folder (created if needed), and leaves the file
// with mode 0600 even if an older copy had wider permissions.
bool writePrivateFile(const std::string& path, const NSData& data, std::shared_ptr<NSError>* error);

// The contents of one of our files, or nothing when it is missing or cannot be read. Only a
// regular file is read, and it is opened without blocking: a FIFO or a device in its place would
// otherwise hold the start of the program until something wrote to it.
std::optional<NSData> readPrivateFile(const std::string& path);
