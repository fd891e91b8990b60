#pragma once

#include <cstddef>

// How many entries the calling thread's image-context stack holds: every begin adds one, even one
// that could have no bitmap, and every end of an image context takes one away. Tests check with it
// that code ends every context it begins.
size_t UIGraphicsContextStackDepth();
