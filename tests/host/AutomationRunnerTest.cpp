#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/AutomationRunner.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

namespace {

class AutomationRunnerTest : public ::testing::Test {
protected:
    int run(const std::string& script, const std::string& device = "phone-tall") {
        const std::string path = writeFile(directory.path() / "script.txt", script);
        return runAutomationScript(path, sceneOptions(scene, directory.path(), device));
    }
    std::string file(const std::string& name) const { return (directory.path() / name).string(); }

    TempDirectory directory;
    std::shared_ptr<TestScene> scene = TestScene::make();
    NSLogCapture log;
};

TEST_F(AutomationRunnerTest, TapsReachTheFrontMostVisibleMatchForEveryKindOfTarget) {
    EXPECT_EQ(run("tap title:Save\n"
                  "tap tag:7\n"
                  "# the covered Save button also answers to this action, but the panel hides it\n"
                  "tap action:saveButton:\n"
                  "tap 80,122\n"),
              0);
    EXPECT_EQ(scene->saveCount, 4);
    EXPECT_EQ(scene->coveredCount, 0);
}

TEST_F(AutomationRunnerTest, ADragMovesOneFingerFromTargetToTargetInTheGivenSteps) {
    ASSERT_EQ(run("drag 10,210 110,260 5\n"), 0);
    const auto& events = scene->pad->events;
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events.front().phase, "began");
    EXPECT_EQ(events.front().location, CGPointMake(10, 10));
    EXPECT_EQ(events[1].phase, "moved");
    EXPECT_EQ(events[1].location, CGPointMake(30, 20));
    EXPECT_EQ(events.back().phase, "ended");
    EXPECT_EQ(events.back().location, CGPointMake(110, 60));
}

TEST_F(AutomationRunnerTest, TypingGoesToTheFirstResponder) {
    EXPECT_EQ(run("tap tag:4\ntype héllo wörld\n"), 0);
    EXPECT_EQ(scene->field->text, "héllo wörld");
}

TEST_F(AutomationRunnerTest, SnapshotWritesAPngOfTheDevicePixelSize) {
    for (const auto& [device, width, height] : {std::tuple{"phone-tall", 1125u, 2436u},
                                                std::tuple{"phone", 750u, 1334u}, std::tuple{"tablet", 1536u, 2048u}}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(run("snapshot " + file("screen.png") + "\n", device), 0);
        const auto image = UIImageWithContentsOfFile(file("screen.png"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->CGImage()->width(), width);
        EXPECT_EQ(image->CGImage()->height(), height);
        // The window's blue background shows in the corner.
        const uint8_t* corner = image->CGImage()->pixel(width - 1, 0);
        EXPECT_EQ(corner[0], 255);
        EXPECT_EQ(corner[2], 0);
    }
}

TEST_F(AutomationRunnerTest, DumpListsTheTreeWithEachViewsFacts) {
    ASSERT_EQ(run("dump " + file("tree.json") + "\n"), 0);
    std::ifstream input(file("tree.json"));
    const nlohmann::json dump = nlohmann::json::parse(input);
    EXPECT_EQ(dump["screen"]["width"], 375);
    EXPECT_EQ(dump["screen"]["scale"], 3);
    const nlohmann::json& window = dump["window"];
    EXPECT_EQ(window["class"], "UIWindow");
    ASSERT_EQ(window["subviews"].size(), 6u);
    const nlohmann::json& save = window["subviews"][2];
    EXPECT_EQ(save["class"], "UIButton");
    EXPECT_EQ(save["frame"], nlohmann::json({20, 100, 120, 44}));
    EXPECT_EQ(save["tag"], 7);
    EXPECT_EQ(save["text"], "Save");
    EXPECT_EQ(save["actions"], nlohmann::json({"saveButton:"}));
    EXPECT_EQ(save["enabled"], true);
    EXPECT_EQ(save["selected"], false);
    EXPECT_EQ(save["hidden"], false);
    EXPECT_EQ(save["alpha"], 1.0);
    EXPECT_TRUE(save["outlet"].is_null());
    EXPECT_TRUE(save["image"].is_null());
    EXPECT_EQ(window["subviews"][3]["class"], "UILabel");
    EXPECT_EQ(window["subviews"][3]["text"], "Title");
    EXPECT_EQ(window["subviews"][4]["class"], "TouchRecordingView");
}

// A label may show a transport's binary output; the dump writes it with U+FFFD for each byte that
// is not UTF-8 instead of ending the program.
TEST_F(AutomationRunnerTest, DumpWritesTextThatIsNotUTF8WithReplacementCharacters) {
    scene->titleLabel->setText("exit \xff\xfe\x01 caf\xe9");
    ASSERT_EQ(run("dump " + file("tree.json") + "\n"), 0);
    std::ifstream input(file("tree.json"));
    const nlohmann::json dump = nlohmann::json::parse(input);
    EXPECT_EQ(dump["window"]["subviews"][3]["text"], "exit \xef\xbf\xbd\xef\xbf\xbd\x01 caf\xef\xbf\xbd");
}

TEST_F(AutomationRunnerTest, AStepThatCannotRunStopsTheScriptWithTheLineAndAFailingExit) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"tap tag:7\ntap title:Nope\ntap tag:7\n", "line 2: no visible view matches title:Nope"},
        {"tap tag:7\n\ntap 400,10\ntap tag:7\n", "line 3: 400,10 is off the screen"},
        {"tap tag:7\ntype hello\ntap tag:7\n", "line 2: nothing that takes text has the keyboard focus"},
        {"tap tag:7\ndump " + file("missing/tree.json") + "\ntap tag:7\n", "line 2: "},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.script);
        scene = TestScene::make();
        log.clear();
        EXPECT_EQ(run(testCase.script), 1);
        EXPECT_EQ(scene->saveCount, 1);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(testCase.message), std::string::npos) << log.lines()[0];
    }
}

TEST_F(AutomationRunnerTest, AScriptThatDoesNotParseRunsNoStep) {
    EXPECT_EQ(run("tap tag:7\nfly away\n"), 1);
    EXPECT_EQ(scene->saveCount, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("line 2: unknown step \"fly\""), std::string::npos) << log.lines()[0];
}

TEST_F(AutomationRunnerTest, AScriptTooLargeToBeAScriptIsRefusedBeforeItIsRead) {
    std::string steps;
    while (steps.size() <= (1u << 20)) steps += "tap tag:7\n";
    for (const std::string& path : {writeFile(directory.path() / "huge.txt", steps), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        log.clear();
        EXPECT_EQ(runAutomationScript(path, sceneOptions(scene, directory.path())), 1);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "The script " + path + " is larger than 1048576 bytes, the most a script may hold");
    }
    EXPECT_EQ(scene->saveCount, 0);
}

TEST_F(AutomationRunnerTest, HiddenViewsAreNotTargets) {
    scene->saveButton->setHidden(true);
    EXPECT_EQ(run("tap tag:7\n"), 1);
    EXPECT_EQ(scene->saveCount, 0);
}

}  // namespace
