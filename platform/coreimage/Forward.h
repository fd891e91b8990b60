#pragma once

// Forward declarations of the Core Image types, for headers that only pass them around.

class CIContext;
class CIFilter;
class CIImage;
class CIKernel;
class CIVector;
struct CIFilterDescription;
struct CIPixels;
struct CIMutablePixels;
