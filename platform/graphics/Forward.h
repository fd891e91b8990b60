#pragma once

// Forward declarations of the graphics types, for headers that only pass them around.

class CGContext;
class CGImage;
class UIColor;
class UIImage;
struct CGAffineTransform;
struct CGColor;
struct CGPoint;
struct CGRect;
struct CGSize;
struct CGVector;
struct DecodeResult;
