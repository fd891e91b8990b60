#pragma once

// Forward declarations of the view toolkit's classes, for headers that only pass them around.

class CAGradientLayer;
class CALayer;
class NSLayoutConstraint;
class UIButton;
class UIControl;
class UIDevice;
class UIEvent;
class UIGestureRecognizer;
class UIGestureRecognizerDelegate;
class UIImageView;
class UIImpactFeedbackGenerator;
class UIPanGestureRecognizer;
class UIPinchGestureRecognizer;
class UIScreen;
class UISlider;
class UITapGestureRecognizer;
class UIResponder;
class UITouch;
class UITouchDispatcher;
class UIView;
class UIWindow;
struct DeviceProfile;
