#pragma once

#include <array>
#include <string_view>

// The colour dots of the text editor, in dot order; a dot's tag is its index here. Entry 0 names
// the asset of the colour-wheel dot, which opens the colour slider; the others are colours as six
// hexadecimal digits (red, green, blue). Some colours occur twice, and each entry has its own dot.
inline constexpr std::array<std::string_view, 135> paletteColors{
    "color-wheel",
    "ffcbf2", "f3c4fb", "ecbcfd", "e5b3fe", "e2afff", "deaaff", "d8bbff", "d0d1ff", "c8e7ff", "c0fdff",
    "eccaff", "e2c6ff", "d8c2ff", "cebeff", "c4baff", "b9b5ff", "afb1ff", "a5adff", "9ba9ff", "fae0e4",
    "f7cad0", "f9bec7", "fbb1bd", "ff99ac", "ff85a1", "ff7096", "ff5c8a", "ff477e", "ff0a54", "e9f5db",
    "cfe1b9", "b5c99a", "97a97c", "87986a", "718355", "a9d6e5", "89c2d9", "61a5c2", "468faf", "2c7da0",
    "2a6f97", "014f86", "01497c", "013a63", "012a4a", "e8d1c5", "eddcd2", "fff1e6", "f0efeb", "eeddd3",
    "edede8", "ccff33", "9ef01a", "70e000", "38b000", "008000", "007200", "006400", "004b23", "eddcd2",
    "fff1e6", "fde2e4", "fad2e1", "c5dedd", "dbe7e4", "f0efeb", "d6e2e9", "bcd4e6", "99c1de", "ffea00",
    "ffdd00", "ffd000", "ffc300", "ffb700", "ffaa00", "ffa200", "ff9500", "ff8800", "ff7b00", "ad2831",
    "800e13", "640d14", "38040e", "250902", "ffe169", "fad643", "edc531", "dbb42c", "c9a227", "b69121",
    "a47e1b", "926c15", "805b10", "76520e", "ecf39e", "90a955", "4f772d", "31572c", "132a13", "ffe0e9",
    "ffc2d4", "ff9ebb", "ff7aa2", "e05780", "b9375e", "8a2846", "602437", "602437", "ffe3e0", "fbc3bc",
    "f7a399", "f38375", "f7a399", "f38375", "ef6351", "c4fff9", "9ceaef", "68d8d6", "3dccc7", "07beb8",
    "add7f6", "87bfff", "3f8efc", "2667ff", "3b28cc", "f8f9fa", "e9ecef", "dee2e6", "ced4da", "adb5bd",
    "6c757d", "495057", "343a40", "212529",
};

static_assert(paletteColors.back() == "212529");
