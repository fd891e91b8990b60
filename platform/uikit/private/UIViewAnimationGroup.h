#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The animations one block (or one transition) started, which end together with one call of
// each completion the block and the blocks nested in it were given.
struct UIViewAnimationGroup {
    std::vector<std::function<void(bool finished)>> completions;
    // Animations of the group still on a layer.
    size_t members = 0;
    // Set once an animation of the group has been removed before its end.
    bool cutShort = false;
    bool completed = false;
};
