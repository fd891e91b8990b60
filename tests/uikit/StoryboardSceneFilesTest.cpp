#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "tests/support/TempDirectory.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

using nlohmann::json;

// A storyboard whose home screen pushes a scene that lives in a file of its own.
class StoryboardSceneFiles : public ViewControllerHarness, public ::testing::Test {
protected:
    std::string writeFile(const std::string& relativePath, const std::string& text) {
        const std::filesystem::path path = folder.path() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }

    std::string writeMain(const json& sceneFiles) {
        const json document = {
            {"initialScene", "Navigation"},
            {"sceneFiles", sceneFiles},
            {"scenes",
             {{{"identifier", "Navigation"}, {"class", "UINavigationController"}, {"rootViewController", "Home"}},
              {{"identifier", "Home"},
               {"class", "UIViewController"},
               {"segues", {{{"identifier", "next"}, {"kind", "push"}, {"destination", "Detail"}}}}}}}};
        return writeFile("Main.storyboard.json", document.dump());
    }

    std::shared_ptr<UIStoryboard> load(std::string* error = nullptr) {
        return UIStoryboard::storyboardWithContentsOfFile((folder.path() / "Main.storyboard.json").string(), error);
    }

    TempDirectory folder;
    const json detailScene = {{"identifier", "Detail"}, {"class", "UIViewController"}, {"title", "Detail"}};
};

TEST_F(StoryboardSceneFiles, ScenesOfTheListedFilesJoinTheStoryboardAndAreReachedBySegues) {
    writeFile("scenes/Detail.json", json{{"scenes", {detailScene}}}.dump());
    writeMain({"scenes/Detail.json"});
    const auto storyboard = load();
    ASSERT_NE(storyboard, nullptr);

    auto navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard->instantiateInitialViewController());
    show(navigation);
    navigation->topViewController()->performSegueWithIdentifier("next", nullptr);
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController()->title(), "Detail");
}

TEST_F(StoryboardSceneFiles, AFileMayHoldAListOfScenesOrASingleScene) {
    for (const json& contents : {json::array({detailScene}), detailScene}) {
        writeFile("scenes/Detail.json", contents.dump());
        writeMain({"scenes/Detail.json"});
        const auto storyboard = load();
        ASSERT_NE(storyboard, nullptr) << contents.dump();
        EXPECT_NE(storyboard->instantiateViewControllerWithIdentifier("Detail"), nullptr);
    }
}

TEST_F(StoryboardSceneFiles, AStoryboardGivenAsTextFindsItsSceneFilesAmongTheResources) {
    // The resources folder holds the real scene files; an empty list must load just like none.
    const json document = {{"initialScene", "Home"},
                           {"sceneFiles", json::array()},
                           {"scenes", {{{"identifier", "Home"}, {"class", "UIViewController"}}}}};
    EXPECT_NE(UIStoryboard::storyboardWithJSON(document.dump(), "Inline"), nullptr);

    const json missing = {{"initialScene", "Home"},
                          {"sceneFiles", {"scenes/NoSuchScene.json"}},
                          {"scenes", {{{"identifier", "Home"}, {"class", "UIViewController"}}}}};
    NSLogCapture log;
    std::string error;
    EXPECT_EQ(UIStoryboard::storyboardWithJSON(missing.dump(), "Inline", &error), nullptr);
    EXPECT_NE(error.find("'scenes/NoSuchScene.json'"), std::string::npos) << error;
}

struct BrokenSceneFile {
    const char* name;
    json sceneFiles;
    const char* fileText;
    const char* expected;
};

class StoryboardBrokenSceneFiles : public StoryboardSceneFiles, public ::testing::WithParamInterface<BrokenSceneFile> {};

TEST_P(StoryboardBrokenSceneFiles, StopTheLoadWithOneLineNamingTheProblem) {
    writeFile("scenes/Detail.json", GetParam().fileText);
    writeMain(GetParam().sceneFiles);
    NSLogCapture log;
    std::string error;
    EXPECT_EQ(load(&error), nullptr);
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(error), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoryboardBrokenSceneFiles,
    ::testing::Values(
        BrokenSceneFile{"MissingFile", {"scenes/Missing.json"}, "{}", "could not read scene file 'scenes/Missing.json'"},
        BrokenSceneFile{"NotJSON", {"scenes/Detail.json"}, "{\"identifier\": ", "scene file 'scenes/Detail.json' holds no scenes"},
        BrokenSceneFile{"NotAList", "scenes/Detail.json", "{}", "'sceneFiles' is not a list of file names"},
        BrokenSceneFile{"NotANameInTheList", {7}, "{}", "'sceneFiles' is not a list of file names"},
        BrokenSceneFile{"SceneWithAnUnknownClass", {"scenes/Detail.json"},
                        R"({"identifier": "Detail", "class": "NoSuchController"})", "scene 'Detail': unknown class 'NoSuchController'"},
        BrokenSceneFile{"SceneThatTheStoryboardHasToo", {"scenes/Detail.json"},
                        R"([{"identifier": "Detail", "class": "UIViewController"},
                            {"identifier": "Home", "class": "UIViewController"}])",
                        "two scenes with the identifier 'Home'"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
