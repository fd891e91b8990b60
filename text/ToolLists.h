#pragma once

#include <array>
#include <string_view>

// The tools of the text editor's tool strip, indexed by item: the icon asset drawn normally, the
// icon asset drawn while the tool is the one chosen last, and the title under the icon.
inline constexpr std::array<std::string_view, 10> toolIconNames{
    "add", "font", "color", "expand", "shadow", "spacing", "line-height", "cap", "center-align", "opacity",
};
inline constexpr std::array<std::string_view, 10> toolSelectedIconNames{
    "add1", "font1", "color1", "expand1", "shadow1", "spacing1", "line-height1", "cap1", "center-align", "opacity1",
};
inline constexpr std::array<std::string_view, 10> toolTitles{
    "Add", "Font", "Color", "Size", "Shadow", "Spacing", "Line up", "Cap", "Align", "Opacity",
};
