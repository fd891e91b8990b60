#pragma once

// What the colour slider is doing with a touch, as its preview bubble shows it.
enum class PreviewState {
    inactive,     // no touch is being tracked
    activeFixed,  // the touch has left the slider; the bubble stays where it was
    active,       // the touch is inside the slider; the bubble follows it
};
