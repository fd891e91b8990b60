#pragma once

// The direction a colour slider's track runs in.
enum class Orientation {
    horizontal,  // left to right
    vertical,    // top to bottom
};
