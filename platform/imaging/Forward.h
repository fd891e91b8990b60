#pragma once

// Forward declarations of the imaging types, for headers that only pass them around.

struct vImage_Buffer;
struct vImage_CGImageFormat;
