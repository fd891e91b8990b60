#pragma once

#include <cstddef>
#include <cstdint>

// Blurs an 8-bit alpha mask in place with repeated box blurs, which approach a Gaussian of the
// given standard deviation (in pixels). Pixels outside the mask count as transparent, so the
// caller leaves room for the blur to spread. The cost does not depend on the deviation.
void AlphaMaskBlur(uint8_t* pixels, size_t width, size_t height, size_t bytesPerRow, double deviation);
