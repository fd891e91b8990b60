#pragma once

// Forward declarations of the view toolkit's classes, for headers that only pass them around.

class CAGradientLayer;
class CALayer;
class NSLayoutConstraint;
class UIDevice;
class UIEvent;
class UIImageView;
class UIImpactFeedbackGenerator;
class UIScreen;
class UIResponder;
class UITouch;
class UIView;
class UIWindow;
struct DeviceProfile;
