#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/CGGeometry.h"

// Where a step acts: a point in screen points, or the view found by tag, outlet, action or title.
struct AutomationTarget {
    enum class Kind { point, tag, outlet, action, title };

    Kind kind = Kind::point;
    CGPoint point{};
    long tag = 0;
    // The outlet or action name, or the title text.
    std::string name;
    // The target as the script wrote it, for messages.
    std::string source;
};

// One line of an automation script.
struct AutomationStep {
    enum class Kind { tap, drag, pinch, type, wait, snapshot, dump };

    Kind kind = Kind::tap;
    int line = 0;
    std::vector<AutomationTarget> targets;
    int dragSteps = 10;
    // The pinch's total scale: above 1 the fingers spread, below 1 they close.
    double scale = 1;
    double seconds = 0;
    // The text to type, or the file to write.
    std::string argument;
};

// Parses `X,Y`, `tag:N`, `outlet:NAME`, `action:NAME` or `title:TEXT`; the whole target or its
// TEXT may be in double quotes. Nothing, with the reason in `error`, for anything else.
std::optional<AutomationTarget> parseAutomationTarget(std::string_view text, std::string* error);

// Parses a whole script: one step per line, blank lines and lines starting with '#' skipped.
//   tap TARGET                 the rest of the line is the target
//   drag TARGET TARGET [STEPS] targets with spaces go in double quotes: title:"Save photo"
//   pinch TARGET SCALE         two fingers spreading (SCALE > 1) or closing about the target
//   type TEXT                  the rest of the line; in double quotes, exactly what is between
//                              them, blanks at the ends included
//   wait SECONDS
//   snapshot FILE.png
//   dump FILE.json
// Nothing, with "line N: reason" in `error`, when any line is wrong; no step runs then.
std::optional<std::vector<AutomationStep>> parseAutomationScript(std::string_view script, std::string* error);
