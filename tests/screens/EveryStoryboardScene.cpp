#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

// The identifiers of every scene of the main storyboard and of the scene files it lists.
std::set<std::string> sceneIdentifiers() {
    const std::filesystem::path resources = QB_RESOURCES_DIR;
    const auto read = [](const std::filesystem::path& path) { return nlohmann::json::parse(std::ifstream(path)); };
    const nlohmann::json main = read(resources / "Main.storyboard.json");
    std::set<std::string> identifiers;
    const auto collect = [&identifiers](const nlohmann::json& document) {
        for (const auto& scene : document.value("scenes", nlohmann::json::array())) {
            identifiers.insert(scene.at("identifier").get<std::string>());
        }
    };
    collect(main);
    for (const auto& file : main.value("sceneFiles", nlohmann::json::array())) collect(read(resources / file.get<std::string>()));
    return identifiers;
}

}  // namespace

// Compiled into every program that runs the storyboard: a screen whose registration the linker
// dropped fails here, in the program that lost it.
TEST(EveryStoryboardScene, LoadsWithItsViewInThisProgram) {
    std::string error;
    const auto storyboard =
        UIStoryboard::storyboardWithContentsOfFile(std::string(QB_RESOURCES_DIR) + "/Main.storyboard.json", &error);
    ASSERT_NE(storyboard, nullptr) << error;
    const std::set<std::string> identifiers = sceneIdentifiers();
    EXPECT_GE(identifiers.size(), 2u);
    for (const std::string& identifier : identifiers) {
        SCOPED_TRACE(identifier);
        const auto controller = storyboard->instantiateViewControllerWithIdentifier(identifier);
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->view(), nullptr);
    }
}
