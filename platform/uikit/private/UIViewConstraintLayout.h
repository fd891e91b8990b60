#pragma once

class UIView;

// The small solver behind NSLayoutConstraint. Each subview that does not translate its
// autoresizing mask gets its frame from the constraints that name it, wherever they are installed:
// every constraint gives one attribute (left, right, width, centre x, and the same vertically) a
// value read from the other item's current frame, and each axis is then resolved from the values
// it has (two edges, an edge and the centre, or an edge or centre and a length). A length left
// open falls back on the intrinsic content size, then on the current size; a position left open
// stays. Constraints of lower priority give way to higher ones naming the same attribute. An
// inequality takes part only when the frame found without it breaks it. Siblings that depend on
// one another settle within a few rounds.
class UIViewConstraintLayout {
public:
    static void placeConstrainedSubviews(UIView& superview);
};
