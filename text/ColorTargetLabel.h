#pragma once

#include <memory>

class UILabel;

// The label that the colour slider recolours: set when a sticker is tapped, or when the colour
// wheel is chosen while a sticker is selected, and never emptied. It outlives the text editor, so a
// label that has left the screen can still be named here until the next such tap.
std::shared_ptr<UILabel> colorTargetLabel();
void setColorTargetLabel(std::shared_ptr<UILabel> label);
