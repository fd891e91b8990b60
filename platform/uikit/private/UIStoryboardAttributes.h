#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"

class UIView;

// One attribute a storyboard view may carry: its key, the class whose views (and those of its
// registered subclasses) understand it, the kind of value it takes, and how it is applied.
struct UIStoryboardAttribute {
    enum class Kind { number, integer, boolean, string, color, font, rect, image, choice, choices };

    std::string name;
    std::string className;
    Kind kind;
    // The accepted names of a choice (one of them) or of choices (a list of them).
    std::vector<std::string> choices;
    std::function<void(UIView&, const nlohmann::json&)> apply;
};

// The attribute named `name` that views of the class understand, or nullptr.
const UIStoryboardAttribute* UIStoryboardFindAttribute(const std::string& className, const std::string& name);

// An empty string when the value suits the attribute, otherwise what is wrong with it.
std::string UIStoryboardCheckAttributeValue(const UIStoryboardAttribute& attribute, const nlohmann::json& value);

// A colour written as "#RRGGBB", "#RRGGBBAA", {"white": w, "alpha": a} (a grey colour) or
// {"red": r, "green": g, "blue": b, "alpha": a}; nullptr for anything else.
UIColorPtr UIStoryboardColor(const nlohmann::json& value);
