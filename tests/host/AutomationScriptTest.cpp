#include <gtest/gtest.h>

#include "platform/host/private/AutomationScript.h"

namespace {

TEST(AutomationScript, ParsesEveryStepAndTargetForm) {
    std::string error;
    const auto steps = parseAutomationScript(
        "# comment\n"
        "tap 12.5,40\n"
        "\n"
        "tap title:Save photo\n"
        "drag tag:3 \"title:Two words\" 4\n"
        "drag outlet:slider action:saveButton:\n"
        "type  Hello there \n"
        "wait 0.25\n"
        "snapshot out.png\n"
        "dump \"tree dump.json\"\r\n"
        "type \"  padded  \"\n"
        "pinch \"outlet:picture area\" 2.5\n",
        &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 10u);
    const auto& tapPoint = (*steps)[0];
    EXPECT_EQ(tapPoint.line, 2);
    EXPECT_EQ(tapPoint.targets[0].kind, AutomationTarget::Kind::point);
    EXPECT_EQ(tapPoint.targets[0].point, CGPointMake(12.5, 40));
    EXPECT_EQ((*steps)[1].targets[0].kind, AutomationTarget::Kind::title);
    EXPECT_EQ((*steps)[1].targets[0].name, "Save photo");
    const auto& drag = (*steps)[2];
    EXPECT_EQ(drag.targets[0].kind, AutomationTarget::Kind::tag);
    EXPECT_EQ(drag.targets[0].tag, 3);
    EXPECT_EQ(drag.targets[1].name, "Two words");
    EXPECT_EQ(drag.dragSteps, 4);
    EXPECT_EQ((*steps)[3].targets[0].kind, AutomationTarget::Kind::outlet);
    EXPECT_EQ((*steps)[3].targets[1].kind, AutomationTarget::Kind::action);
    EXPECT_EQ((*steps)[3].targets[1].name, "saveButton:");
    EXPECT_EQ((*steps)[3].dragSteps, 10);
    EXPECT_EQ((*steps)[4].argument, "Hello there");
    EXPECT_EQ((*steps)[5].seconds, 0.25);
    EXPECT_EQ((*steps)[6].kind, AutomationStep::Kind::snapshot);
    EXPECT_EQ((*steps)[7].argument, "tree dump.json");
    EXPECT_EQ((*steps)[7].line, 10);
    // Quoted text keeps the blanks at its ends.
    EXPECT_EQ((*steps)[8].argument, "  padded  ");
    const auto& pinch = (*steps)[9];
    EXPECT_EQ(pinch.kind, AutomationStep::Kind::pinch);
    EXPECT_EQ(pinch.targets[0].name, "picture area");
    EXPECT_EQ(pinch.scale, 2.5);
}

TEST(AutomationScript, RejectsABadLineNamingIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"tap 1,2\nswipe 3,4", "line 2: unknown step \"swipe\""},
        {"tap", "line 1: \"\" is not a target"},
        {"tap 10", "line 1: \"10\" is not a target"},
        {"tap 1,x", "line 1: \"1,x\" is not a target"},
        {"tap tag:seven", "line 1: \"tag:seven\" is not a target: a tag is a whole number"},
        {"tap colour:red", "line 1: \"colour:red\" is not a target: unknown kind \"colour\""},
        {"tap title:", "line 1: \"title:\" is not a target: the name is missing"},
        {"drag 1,2", "line 1: drag needs two targets"},
        {"drag 1,2 3,4 0", "line 1: the step count of a drag is a whole number from 1 to 1000"},
        {"drag \"title:a 3,4", "line 1: a double quote is not closed"},
        {"\n\nwait soon", "line 3: wait needs a number of seconds"},
        {"wait -1", "line 1: wait needs a number of seconds"},
        {"wait nan", "line 1: wait needs a number of seconds"},
        {"type", "line 1: type needs some text"},
        {"type \"\"", "line 1: type needs some text"},
        {"pinch 1,2", "line 1: pinch needs a target and a scale"},
        {"pinch 1,2 0", "line 1: the scale of a pinch is a number above 0"},
        {"pinch 1,2 wide", "line 1: the scale of a pinch is a number above 0"},
        {"snapshot", "line 1: snapshot needs a file name"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        std::string error;
        EXPECT_FALSE(parseAutomationScript(script, &error));
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

}  // namespace
