#pragma once

#include <string>

// The application's own container: $XDG_DATA_HOME/quillabrontexa, or
// $HOME/.local/share/quillabrontexa when XDG_DATA_HOME is unset or not absolute. Each call makes
// sure the container and its Documents/ folder exist and are private (mode 0700). The answer has
// no trailing '/'.
std::string NSHomeDirectory();

// Puts the container somewhere else (the hosts' --data DIR option, and tests). An empty path
// returns to the default.
void NSSetHomeDirectory(const std::string& path);

// A private scratch folder inside the container (mode 0700), never a shared path in /tmp. The
// answer ends with '/'.
std::string NSTemporaryDirectory();

// Joins two path pieces with exactly one '/', dropping doubled and trailing slashes the way the
// platform does: ("/tmp/", "a.png") and ("/tmp", "a.png") both give "/tmp/a.png".
std::string stringByAppendingPathComponent(const std::string& base, const std::string& component);
