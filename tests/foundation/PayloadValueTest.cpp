#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/foundation/PayloadValue.h"

using Kind = PayloadValue::Kind;

TEST(PayloadValue, ReadsANotificationPayload) {
    std::string error;
    const auto payload = PayloadValue::fromJSON(R"({
        "aps": {"alert": "Your edit is saved", "badge": 3, "sound": null},
        "ratio": 0.5,
        "tags": ["crop", "blur"]
    })",
                                                &error);
    ASSERT_TRUE(payload) << error;
    ASSERT_TRUE(payload->isDictionary());
    EXPECT_EQ((std::vector<std::string>{"aps", "ratio", "tags"}), payload->allKeys());

    const PayloadValue* aps = payload->objectForKey("aps");
    ASSERT_TRUE(aps);
    EXPECT_EQ("Your edit is saved", aps->objectForKey("alert")->stringValue());
    EXPECT_EQ(3, aps->objectForKey("badge")->integerValue());
    EXPECT_TRUE(aps->objectForKey("sound")->isNull());
    EXPECT_EQ(nullptr, aps->objectForKey("missing"));
    EXPECT_EQ(nullptr, aps->objectForKey("alert")->objectForKey("anything"));

    EXPECT_DOUBLE_EQ(0.5, payload->objectForKey("ratio")->doubleValue());
    const PayloadValue* tags = payload->objectForKey("tags");
    ASSERT_TRUE(tags && tags->isArray());
    EXPECT_EQ(2u, tags->count());
    EXPECT_EQ("blur", tags->objectAtIndex(1)->stringValue());
    EXPECT_EQ(nullptr, tags->objectAtIndex(2));
}

TEST(PayloadValue, NumbersKeepTheirKind) {
    struct Case {
        const char* json;
        Kind kind;
        long long integer;
        double floating;
        std::string text;
    };
    const Case cases[] = {
        {"3", Kind::integer, 3, 3, "3"},
        {"-7", Kind::integer, -7, -7, "-7"},
        {"9223372036854775807", Kind::integer, LLONG_MAX, 9223372036854775807.0, "9223372036854775807"},
        {"3.0", Kind::floating, 3, 3, "3"},
        {"-2.75", Kind::floating, -2, -2.75, "-2.75"},
        {"1e300", Kind::floating, LLONG_MAX, 1e300, "1e+300"},
        {"18446744073709551615", Kind::floating, LLONG_MAX, 18446744073709551615.0, "18446744073709551616"},
        {"true", Kind::boolean, 1, 1, "1"},
        {"false", Kind::boolean, 0, 0, "0"},
        {"\"12\"", Kind::string, 0, 0, "12"},
    };
    for (const Case& c : cases) {
        const auto value = PayloadValue::fromJSON(c.json);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(c.kind, value->kind()) << c.json;
        EXPECT_EQ(c.kind != Kind::string, value->isNumber()) << c.json;
        EXPECT_EQ(c.integer, value->integerValue()) << c.json;
        EXPECT_EQ(c.floating, value->doubleValue()) << c.json;
        EXPECT_EQ(c.text, value->stringValue()) << c.json;
    }
}

TEST(PayloadValue, MalformedJsonGivesAReadableError) {
    const std::string invalid[] = {
        "", "{", R"({"a":})", "[1,]", "nul", R"({"a":1} trailing)", "{'a': 1}", "\"\xff\"",
    };
    for (const std::string& text : invalid) {
        std::string error;
        EXPECT_FALSE(PayloadValue::fromJSON(text, &error)) << text;
        EXPECT_NE(std::string::npos, error.find("parse error")) << text << ": " << error;
        EXPECT_EQ(std::string::npos, error.find("json.exception")) << error;
    }
}

TEST(PayloadValue, RefusesAbsurdNestingButReadsOrdinaryDepth) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    EXPECT_TRUE(PayloadValue::fromJSON(nested(20), &error)) << error;
    EXPECT_FALSE(PayloadValue::fromJSON(nested(100000), &error));
    EXPECT_NE(std::string::npos, error.find("nesting")) << error;
}

TEST(PayloadValue, DescriptionUsesThePropertyListStyle) {
    const auto payload =
        PayloadValue::fromJSON(R"({"aps": {"badge": 3, "title": "Hello there"}, "list": [true, null, 0.25], "x": ""})");
    ASSERT_TRUE(payload);
    EXPECT_EQ(
        "{\n"
        "    aps = {\n"
        "        badge = 3;\n"
        "        title = \"Hello there\";\n"
        "    };\n"
        "    list = (\n"
        "        1,\n"
        "        \"<null>\",\n"
        "        0.25\n"
        "    );\n"
        "    x = \"\";\n"
        "}",
        payload->description());
}
