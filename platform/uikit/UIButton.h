#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIFont.h"

enum UIButtonType {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
};

// A control that shows a background image, an image and a title chosen by its state.
//
// Each of the three is set per state; a state without its own value shows the normal state's,
// as on the platform (so a selected and highlighted button shows the normal image unless that
// combination was given one). The background image is stretched over the bounds; the image and
// the title sit side by side, centred, the image at its own size unless it has to shrink to fit.
// A button that falls back to the normal image darkens it while highlighted and fades it while
// disabled (adjustsImageWhenHighlighted, adjustsImageWhenDisabled).
class UIButton : public UIControl {
public:
    UIButton();
    // A custom button.
    explicit UIButton(CGRect frame);
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

    UIButtonType buttonType() const { return type_; }

    void setImage(UIImagePtr image, UIControlState state);
    UIImagePtr imageForState(UIControlState state) const;
    void setBackgroundImage(UIImagePtr image, UIControlState state);
    UIImagePtr backgroundImageForState(UIControlState state) const;
    // An empty title is no title.
    void setTitle(const std::string& title, UIControlState state);
    std::string titleForState(UIControlState state) const;
    void setTitleColor(UIColorPtr color, UIControlState state);
    UIColorPtr titleColorForState(UIControlState state) const;

    UIImagePtr currentImage() const { return imageForState(state()); }
    UIImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }
    std::string currentTitle() const { return titleForState(state()); }
    UIColorPtr currentTitleColor() const { return titleColorForState(state()); }

    // The title's font; the system font at 15 points unless set.
    UIFontPtr font() const;
    void setFont(UIFontPtr font);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    // A soft white glow in the middle of the button while it is highlighted.
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows);

    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

private:
    template <class Value>
    static Value lookup(const std::map<UIControlState, Value>& values, UIControlState state);
    template <class Value>
    void store(std::map<UIControlState, Value>& values, Value value, UIControlState state);
    CGSize titleSize() const;
    // The alpha and darkening for an image drawn in the current state.
    bool dimsImage(const std::map<UIControlState, UIImagePtr>& images) const;
    CGFloat imageAlpha(const std::map<UIControlState, UIImagePtr>& images) const;

    UIButtonType type_ = UIButtonTypeCustom;
    std::map<UIControlState, UIImagePtr> images_;
    std::map<UIControlState, UIImagePtr> backgroundImages_;
    std::map<UIControlState, std::string> titles_;
    std::map<UIControlState, UIColorPtr> titleColors_;
    UIFontPtr font_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};
