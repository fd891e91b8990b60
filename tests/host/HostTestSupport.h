#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestScene.h"
#include "platform/host/HostOptions.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

// Options that run the test scene in the given data folder.
inline HostOptions sceneOptions(const std::shared_ptr<TestScene>& scene, const std::filesystem::path& data,
                                const std::string& device = "phone-tall") {
    HostOptions options;
    options.device = device;
    options.dataDirectory = (data / "data").string();
    options.loadMainInterface = [scene] { return scene->window; };
    return options;
}

inline std::string writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
    return path.string();
}

