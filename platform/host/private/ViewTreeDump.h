#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class UIWindow;

// The view tree as automation's `dump` writes it: the screen (points and scale) and the window's
// tree, each view with its class, frame in screen points, tag, outlet, hidden, alpha, enabled,
// selected, text, image (asset name), actions and subviews in back-to-front order. Absent facts
// are null, so every view has the same keys.
nlohmann::json dumpViewTree(const std::shared_ptr<UIWindow>& window);

// Writes the dump, indented, atomically; false with a readable reason in `error` on failure.
bool writeViewTreeDump(const std::shared_ptr<UIWindow>& window, const std::string& path, std::string* error);
