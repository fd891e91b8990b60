#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class UIView;

// Every view that is alive. A view's setters are plain and tell nobody that they ran, so an
// animation block finds out what it changed by comparing the animatable values of all views
// before and after it runs; this is where it finds them. Views join in their constructor and
// leave in their destructor.
class UIViewAnimationRegistry {
public:
    static void add(UIView* view);
    static void remove(UIView* view);

    // A number given to each view when it joins, which tells apart two views that lived at the
    // same address one after the other; 0 for an address with no live view.
    static uint64_t serialOf(const UIView* view);
    static std::vector<std::pair<UIView*, uint64_t>> liveViews();
};
