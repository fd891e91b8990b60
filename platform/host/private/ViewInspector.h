#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"

class UIView;

// What automation sees of a view: the facts that `dump` lists and that targets match against,
// read through the view's own class (a label's text, a button's title and actions, an image view's
// asset name).
struct ViewFacts {
    std::string className;
    CGRect frameOnScreen{};
    long tag = 0;
    std::string outlet;
    bool hidden = false;
    double alpha = 1;
    bool enabled = true;
    bool selected = false;
    std::optional<std::string> text;
    std::optional<std::string> imageName;
    std::vector<std::string> actions;
    // The texts a `title:` target matches: a button's titles, a label's text, a picker cell's name.
    std::vector<std::string> titles;
};

ViewFacts inspectView(const UIView& view);

// The class name as the program spells it ("UIButton", "ShareViewController").
std::string classNameOf(const UIView& view);
