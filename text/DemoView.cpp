#include "text/DemoView.h"

#include "controls/ColorSlider.h"
#include "platform/foundation/FatalError.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UILabel.h"
#include "text/ColorTargetLabel.h"

std::shared_ptr<DemoView> DemoView::create(CGRect frame) {
    auto host = std::make_shared<DemoView>(ConstructionKey(), frame);
    host->colorSlider_->addTarget(host, &DemoView::changedColorWithSlider, UIControlEventValueChanged);
    host->addSubview(host->colorSlider_);
    host->setupLayout();
    return host;
}

DemoView::DemoView(ConstructionKey, CGRect frame)
    : UIView(frame), colorSlider_(ColorSlider::create(Orientation::horizontal, DefaultPreviewView::Side::top)) {
    setBackgroundColor(UIColor::clearColor());
}

DemoView::DemoView(NSCoder&) { fatalError("init(coder:) has not been implemented", "Quillabrontexa/DemoView"); }

void DemoView::setupLayout() {
    colorSlider_->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto self = shared_from_this();
    NSLayoutConstraint::activateConstraints({
        NSLayoutConstraint::constraintWithItem(colorSlider_, NSLayoutAttributeCenterX, NSLayoutRelationEqual, self,
                                               NSLayoutAttributeCenterX, 1, 0),
        NSLayoutConstraint::constraintWithItem(colorSlider_, NSLayoutAttributeBottom, NSLayoutRelationEqual, self,
                                               NSLayoutAttributeCenterY, 1, 0),
        NSLayoutConstraint::constraintWithItem(colorSlider_, NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                                               NSLayoutAttributeNotAnAttribute, 1, sliderWidth),
        NSLayoutConstraint::constraintWithItem(colorSlider_, NSLayoutAttributeHeight, NSLayoutRelationEqual, nullptr,
                                               NSLayoutAttributeNotAnAttribute, 1, sliderHeight),
    });
}

void DemoView::changedColorWithSlider(const std::shared_ptr<ColorSlider>& sender) {
    const auto label = colorTargetLabel();
    if (!label || !sender) return;
    label->setTextColor(sender->color());
}
