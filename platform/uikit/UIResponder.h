#pragma once

#include <memory>
#include <vector>

class NSUndoManager;
class UIEvent;
class UITouch;

// The touches of one event phase, as the responder methods receive them.
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// An object in the responder chain: views, view controllers, the window and the application.
// Touches a responder does not handle go up the chain, as they do on the platform; that is the
// base behaviour of the four touch methods.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    virtual ~UIResponder() = default;

    virtual std::shared_ptr<UIResponder> nextResponder() const;

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // One responder at a time is first responder; it receives the keyboard's text.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();

    // The undo manager of the nearest responder up the chain that has one: the window's, so all
    // screens in a window share it.
    virtual std::shared_ptr<NSUndoManager> undoManager();
};
