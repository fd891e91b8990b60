#pragma once

#include <compare>

// The place of an item in a collection view: its section and its number within the section.
// Index paths are immutable values, so they are passed and compared by value.
struct NSIndexPath {
    long item = 0;
    long section = 0;

    static NSIndexPath indexPathForItem(long item, long section) { return {item, section}; }
    // The table views' name for the item.
    long row() const { return item; }

    friend auto operator<=>(const NSIndexPath& a, const NSIndexPath& b) {
        if (auto order = a.section <=> b.section; order != 0) return order;
        return a.item <=> b.item;
    }
    friend bool operator==(const NSIndexPath&, const NSIndexPath&) = default;
};
