#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"

// Writes each picture as a PNG file of its own into the private temporary folder, for handing to
// another application. Each call makes new files, so a later hand-off never changes what an
// application still reading an earlier one sees; the folder's old files go at a later launch.
// Answers the paths in the pictures' order, or nothing, with the log line
// "Could not write the picture for PURPOSE: REASON", when one could not be written.
std::optional<std::vector<std::string>> writeTemporaryPNGFiles(const std::vector<UIImagePtr>& images,
                                                              const std::string& purpose);
