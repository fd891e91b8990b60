#include "platform/host/private/ViewInspector.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIStoryboardSceneBuilder.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIView.h"

namespace {

std::optional<std::string> assetName(const UIImagePtr& image) {
    if (!image) return std::nullopt;
    const std::string name = UIImageAssetName(image);
    if (name.empty()) return std::nullopt;
    return name;
}

// The storyboard's action names of the control; actions added in code have no name to show.
std::vector<std::string> namedActions(const UIControl& control) {
    std::vector<std::string> names;
    const UIControlEvents events = control.allControlEvents();
    for (const auto& target : control.allTargets()) {
        for (unsigned bit = 0; bit < 32; ++bit) {
            const UIControlEvents event = UIControlEvents{1} << bit;
            if (!(events & event)) continue;
            for (const std::string& action : control.actionsForTarget(target.get(), event)) {
                if (action.starts_with("member:")) continue;
                if (std::find(names.begin(), names.end(), action) == names.end()) names.push_back(action);
            }
        }
    }
    return names;
}

}  // namespace

std::string classNameOf(const UIView& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

ViewFacts inspectView(const UIView& view) {
    ViewFacts facts;
    facts.className = classNameOf(view);
    facts.frameOnScreen = view.convertRectToView(view.bounds(), nullptr);
    facts.tag = view.tag();
    facts.outlet = UIStoryboardOutletNameOfView(view).value_or("");
    facts.hidden = view.isHidden();
    facts.alpha = view.alpha();
    if (const auto* control = dynamic_cast<const UIControl*>(&view)) {
        facts.enabled = control->isEnabled();
        facts.selected = control->isSelected();
        facts.actions = namedActions(*control);
    }
    if (const auto* button = dynamic_cast<const UIButton*>(&view)) {
        const std::string title = button->currentTitle();
        if (!title.empty()) facts.text = title;
        for (const std::string& candidate : {title, button->titleForState(UIControlStateNormal)}) {
            if (!candidate.empty() &&
                std::find(facts.titles.begin(), facts.titles.end(), candidate) == facts.titles.end()) {
                facts.titles.push_back(candidate);
            }
        }
        facts.imageName = assetName(button->currentImage());
        if (!facts.imageName) facts.imageName = assetName(button->currentBackgroundImage());
    }
    if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
        facts.text = label->text();
        if (facts.text) facts.titles.push_back(*facts.text);
    }
    if (const auto* textView = dynamic_cast<const UITextView*>(&view)) facts.text = textView->text();
    if (const auto* imageView = dynamic_cast<const UIImageView*>(&view))
        facts.imageName = assetName(imageView->image());
    return facts;
}
