#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIKeyInput.h"
#include "platform/uikit/UIView.h"

class UIButton;
class UILabel;
class UIWindow;

// A view that writes down every touch it gets, in its own coordinates.
class TouchRecordingView : public UIView {
public:
    using UIView::UIView;

    struct Event {
        std::string phase;
        CGPoint location;
    };
    std::vector<Event> events;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    void record(const std::string& phase, const UITouchSet& touches);
};

// A view that takes the keyboard when touched and keeps what is typed.
class TypingView : public UIView, public UIKeyInput {
public:
    using UIView::UIView;

    std::string text;

    bool canBecomeFirstResponder() const override { return true; }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    bool hasText() const override { return !text.empty(); }
    void insertText(const std::string& typed) override { text += typed; }
    void deleteBackward() override;
};

// The screen the host tests drive: a "Save" button (tag 7, action "saveButton:"), a "Title"
// label, a touch-recording pad, a typing field, and a second "Save" button hidden behind a panel.
// The background is pure blue, so a picture of the screen shows where the scene is.
struct TestScene {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIButton> saveButton;
    std::shared_ptr<UIButton> coveredButton;
    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<TouchRecordingView> pad;
    std::shared_ptr<TypingView> field;
    int saveCount = 0;
    int coveredCount = 0;

    static std::shared_ptr<TestScene> make();
};
