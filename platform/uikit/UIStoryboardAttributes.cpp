#include "platform/uikit/private/UIStoryboardAttributes.h"

#include <algorithm>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIView.h"

using nlohmann::json;
using Kind = UIStoryboardAttribute::Kind;

namespace {

const std::vector<std::string> autoresizingNames = {"flexibleLeftMargin", "flexibleWidth",  "flexibleRightMargin",
                                                    "flexibleTopMargin",  "flexibleHeight", "flexibleBottomMargin"};
const std::vector<std::string> contentModeNames = {
    "scaleToFill", "scaleAspectFit", "scaleAspectFill", "redraw",     "center",     "top",        "bottom",
    "left",        "right",          "topLeft",         "topRight",   "bottomLeft", "bottomRight"};
const std::vector<std::string> alignmentNames = {"left", "center", "right", "justified", "natural"};
// In the order of the directions' values.
const std::vector<std::string> scrollDirectionNames = {"vertical", "horizontal"};

long indexOf(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
}

CGRect rectFrom(const json& value) {
    return CGRectMake(value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>());
}

UIFontPtr fontFrom(const json& value) {
    const double size = value.at("size").get<double>();
    if (!value.contains("name")) return UIFont::systemFontOfSize(size);
    return UIFont::fontWithName(value.at("name").get<std::string>(), size);
}

// The names are listed in the order of the alignments' values.
NSTextAlignment alignmentFrom(const json& value) {
    return static_cast<NSTextAlignment>(indexOf(alignmentNames, value.get<std::string>()));
}

template <class View>
std::function<void(UIView&, const json&)> on(std::function<void(View&, const json&)> apply) {
    return [apply = std::move(apply)](UIView& view, const json& value) {
        if (auto* typed = dynamic_cast<View*>(&view)) apply(*typed, value);
    };
}

std::vector<UIStoryboardAttribute> makeAttributes() {
    std::vector<UIStoryboardAttribute> attributes = {
        {"frame", "UIView", Kind::rect, {}, [](UIView& view, const json& value) { view.setFrame(rectFrom(value)); }},
        {"autoresizing", "UIView", Kind::choices, autoresizingNames,
         [](UIView& view, const json& value) {
             unsigned mask = 0;
             for (const auto& name : value) mask |= 1u << indexOf(autoresizingNames, name.get<std::string>());
             view.setAutoresizingMask(static_cast<UIViewAutoresizing>(mask));
         }},
        {"translatesAutoresizingMaskIntoConstraints", "UIView", Kind::boolean, {},
         [](UIView& view, const json& value) { view.setTranslatesAutoresizingMaskIntoConstraints(value.get<bool>()); }},
        {"tag", "UIView", Kind::integer, {}, [](UIView& view, const json& value) { view.setTag(value.get<long>()); }},
        {"backgroundColor", "UIView", Kind::color, {},
         [](UIView& view, const json& value) { view.setBackgroundColor(UIStoryboardColor(value)); }},
        {"alpha", "UIView", Kind::number, {}, [](UIView& view, const json& value) { view.setAlpha(value.get<double>()); }},
        {"hidden", "UIView", Kind::boolean, {}, [](UIView& view, const json& value) { view.setHidden(value.get<bool>()); }},
        {"clipsToBounds", "UIView", Kind::boolean, {},
         [](UIView& view, const json& value) { view.setClipsToBounds(value.get<bool>()); }},
        {"userInteractionEnabled", "UIView", Kind::boolean, {},
         [](UIView& view, const json& value) { view.setUserInteractionEnabled(value.get<bool>()); }},
        {"contentMode", "UIView", Kind::choice, contentModeNames,
         [](UIView& view, const json& value) {
             view.setContentMode(static_cast<UIViewContentMode>(indexOf(contentModeNames, value.get<std::string>())));
         }},
        {"cornerRadius", "UIView", Kind::number, {},
         [](UIView& view, const json& value) { view.layer()->setCornerRadius(value.get<double>()); }},

        {"image", "UIImageView", Kind::image, {},
         on<UIImageView>([](UIImageView& view, const json& value) { view.setImage(UIImageNamed(value.get<std::string>())); })},

        {"text", "UILabel", Kind::string, {},
         on<UILabel>([](UILabel& label, const json& value) { label.setText(value.get<std::string>()); })},
        {"font", "UILabel", Kind::font, {}, on<UILabel>([](UILabel& label, const json& value) { label.setFont(fontFrom(value)); })},
        {"textColor", "UILabel", Kind::color, {},
         on<UILabel>([](UILabel& label, const json& value) { label.setTextColor(UIStoryboardColor(value)); })},
        {"textAlignment", "UILabel", Kind::choice, alignmentNames,
         on<UILabel>([](UILabel& label, const json& value) { label.setTextAlignment(alignmentFrom(value)); })},
        {"numberOfLines", "UILabel", Kind::integer, {},
         on<UILabel>([](UILabel& label, const json& value) { label.setNumberOfLines(value.get<long>()); })},
        {"adjustsFontSizeToFitWidth", "UILabel", Kind::boolean, {},
         on<UILabel>([](UILabel& label, const json& value) { label.setAdjustsFontSizeToFitWidth(value.get<bool>()); })},

        {"enabled", "UIControl", Kind::boolean, {},
         on<UIControl>([](UIControl& control, const json& value) { control.setEnabled(value.get<bool>()); })},
        {"selected", "UIControl", Kind::boolean, {},
         on<UIControl>([](UIControl& control, const json& value) { control.setSelected(value.get<bool>()); })},

        {"title", "UIButton", Kind::string, {},
         on<UIButton>([](UIButton& button, const json& value) { button.setTitle(value.get<std::string>(), UIControlStateNormal); })},
        {"titleColor", "UIButton", Kind::color, {},
         on<UIButton>([](UIButton& button, const json& value) { button.setTitleColor(UIStoryboardColor(value), UIControlStateNormal); })},
        {"selectedTitleColor", "UIButton", Kind::color, {},
         on<UIButton>([](UIButton& button, const json& value) { button.setTitleColor(UIStoryboardColor(value), UIControlStateSelected); })},
        {"image", "UIButton", Kind::image, {},
         on<UIButton>([](UIButton& button, const json& value) { button.setImage(UIImageNamed(value.get<std::string>()), UIControlStateNormal); })},
        {"selectedImage", "UIButton", Kind::image, {},
         on<UIButton>([](UIButton& button, const json& value) { button.setImage(UIImageNamed(value.get<std::string>()), UIControlStateSelected); })},
        {"backgroundImage", "UIButton", Kind::image, {},
         on<UIButton>([](UIButton& button, const json& value) {
             button.setBackgroundImage(UIImageNamed(value.get<std::string>()), UIControlStateNormal);
         })},
        {"selectedBackgroundImage", "UIButton", Kind::image, {},
         on<UIButton>([](UIButton& button, const json& value) {
             button.setBackgroundImage(UIImageNamed(value.get<std::string>()), UIControlStateSelected);
         })},
        {"font", "UIButton", Kind::font, {}, on<UIButton>([](UIButton& button, const json& value) { button.setFont(fontFrom(value)); })},

        {"minimumValue", "UISlider", Kind::number, {},
         on<UISlider>([](UISlider& slider, const json& value) { slider.setMinimumValue(value.get<float>()); })},
        {"maximumValue", "UISlider", Kind::number, {},
         on<UISlider>([](UISlider& slider, const json& value) { slider.setMaximumValue(value.get<float>()); })},
        {"value", "UISlider", Kind::number, {},
         on<UISlider>([](UISlider& slider, const json& value) { slider.setValue(value.get<float>()); })},

        {"minimumZoomScale", "UIScrollView", Kind::number, {},
         on<UIScrollView>([](UIScrollView& scroll, const json& value) { scroll.setMinimumZoomScale(value.get<double>()); })},
        {"maximumZoomScale", "UIScrollView", Kind::number, {},
         on<UIScrollView>([](UIScrollView& scroll, const json& value) { scroll.setMaximumZoomScale(value.get<double>()); })},

        {"scrollDirection", "UICollectionView", Kind::choice, scrollDirectionNames,
         on<UICollectionView>([](UICollectionView& collection, const json& value) {
             collection.collectionViewLayout()->setScrollDirection(
                 static_cast<UICollectionViewScrollDirection>(indexOf(scrollDirectionNames, value.get<std::string>())));
         })},

        {"text", "UITextView", Kind::string, {},
         on<UITextView>([](UITextView& text, const json& value) { text.setText(value.get<std::string>()); })},
        {"font", "UITextView", Kind::font, {}, on<UITextView>([](UITextView& text, const json& value) { text.setFont(fontFrom(value)); })},
        {"textColor", "UITextView", Kind::color, {},
         on<UITextView>([](UITextView& text, const json& value) { text.setTextColor(UIStoryboardColor(value)); })},
        {"textAlignment", "UITextView", Kind::choice, alignmentNames,
         on<UITextView>([](UITextView& text, const json& value) { text.setTextAlignment(alignmentFrom(value)); })},
    };
    return attributes;
}

bool isNumber(const json& value) { return value.is_number(); }

bool isUnit(const json& value) { return value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1; }

}  // namespace

const UIStoryboardAttribute* UIStoryboardFindAttribute(const std::string& className, const std::string& name) {
    static const std::vector<UIStoryboardAttribute> attributes = makeAttributes();
    const ClassRegistry& registry = ClassRegistry::shared();
    for (const auto& attribute : attributes) {
        if (attribute.name == name && registry.isKindOf(className, attribute.className)) return &attribute;
    }
    return nullptr;
}

std::string UIStoryboardCheckAttributeValue(const UIStoryboardAttribute& attribute, const json& value) {
    switch (attribute.kind) {
        case Kind::number:
            return isNumber(value) ? "" : "a number";
        case Kind::integer:
            return value.is_number_integer() ? "" : "a whole number";
        case Kind::boolean:
            return value.is_boolean() ? "" : "true or false";
        case Kind::string:
        case Kind::image:
            return value.is_string() ? "" : "a string";
        case Kind::color:
            return UIStoryboardColor(value) ? "" : "a colour (\"#RRGGBB\", \"#RRGGBBAA\", {white, alpha} or {red, green, blue, alpha})";
        case Kind::font:
            if (value.is_object() && value.contains("size") && value["size"].is_number() &&
                (!value.contains("name") || value["name"].is_string())) {
                return "";
            }
            return "a font {\"name\": ..., \"size\": ...}";
        case Kind::rect:
            if (value.is_array() && value.size() == 4 && std::all_of(value.begin(), value.end(), isNumber)) return "";
            return "a rectangle [x, y, width, height]";
        case Kind::choice:
            if (value.is_string() && indexOf(attribute.choices, value.get<std::string>()) <
                                         static_cast<long>(attribute.choices.size())) {
                return "";
            }
            return "one of the names it takes";
        case Kind::choices:
            if (value.is_array() && std::all_of(value.begin(), value.end(), [&](const json& name) {
                    return name.is_string() && indexOf(attribute.choices, name.get<std::string>()) <
                                                   static_cast<long>(attribute.choices.size());
                })) {
                return "";
            }
            return "a list of the names it takes";
    }
    return "a valid value";
}

UIColorPtr UIStoryboardColor(const json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return nullptr;
        if (text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return nullptr;
        const auto channel = [&](size_t index) { return std::stoi(text.substr(1 + 2 * index, 2), nullptr, 16) / 255.0; };
        return UIColor::colorWithRed(channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1.0);
    }
    if (!value.is_object()) return nullptr;
    const auto unit = [&](const char* key, bool required) {
        return value.contains(key) ? isUnit(value[key]) : !required;
    };
    const double alpha = value.contains("alpha") && isUnit(value["alpha"]) ? value["alpha"].get<double>() : 1.0;
    if (!unit("alpha", false)) return nullptr;
    if (value.contains("white") && unit("white", true) && value.size() == (value.contains("alpha") ? 2u : 1u)) {
        return UIColor::colorWithWhite(value["white"].get<double>(), alpha);
    }
    if (unit("red", true) && unit("green", true) && unit("blue", true) &&
        value.size() == (value.contains("alpha") ? 4u : 3u)) {
        return UIColor::colorWithRed(value["red"].get<double>(), value["green"].get<double>(),
                                     value["blue"].get<double>(), alpha);
    }
    return nullptr;
}
