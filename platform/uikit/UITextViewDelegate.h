#pragma once

#include <memory>
#include <string>

#include "platform/uikit/NSAttributedString.h"

class UITextView;

// What a text view asks and tells its delegate about editing. Every method is optional; the
// default answers allow everything.
//
// The platform's text view delegate also receives the scroll view's messages; here a text view
// keeps these questions apart, so that one screen can be the delegate of a scroll view and of a
// text view without adopting the scroll view's protocol twice.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;

    virtual bool textViewShouldBeginEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidBeginEditing(const std::shared_ptr<UITextView>&) {}
    virtual bool textViewShouldEndEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidEndEditing(const std::shared_ptr<UITextView>&) {}
    // Typing is about to replace range (in UTF-16 units) with text; false leaves the text alone.
    virtual bool shouldChangeTextInRange(const std::shared_ptr<UITextView>&, NSRange /*range*/,
                                         const std::string& /*text*/) {
        return true;
    }
    // Typing changed the text (setting it in code tells nobody).
    virtual void textViewDidChange(const std::shared_ptr<UITextView>&) {}
};
