#include "TestScene.h"

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

void TouchRecordingView::record(const std::string& phase, const UITouchSet& touches) {
    for (const auto& touch : touches) events.push_back({phase, touch->locationInView(shared_from_this())});
}

void TouchRecordingView::touchesBegan(const UITouchSet& touches, UIEvent*) { record("began", touches); }
void TouchRecordingView::touchesMoved(const UITouchSet& touches, UIEvent*) { record("moved", touches); }
void TouchRecordingView::touchesEnded(const UITouchSet& touches, UIEvent*) { record("ended", touches); }
void TouchRecordingView::touchesCancelled(const UITouchSet& touches, UIEvent*) { record("cancelled", touches); }

void TypingView::touchesEnded(const UITouchSet&, UIEvent*) { becomeFirstResponder(); }

void TypingView::deleteBackward() {
    if (!text.empty()) text.pop_back();
}

namespace {

// A named action as the storyboard wires one, counting its calls.
UIControl::Action countingAction(const std::shared_ptr<TestScene>& scene, const std::string& name,
                                 int TestScene::*counter) {
    UIControl::Action action;
    action.target = scene;
    action.targetAddress = scene.get();
    action.action = name;
    action.perform = [counter](const std::shared_ptr<void>& target, const std::shared_ptr<UIControl>&) {
        ++(static_cast<TestScene*>(target.get())->*counter);
    };
    return action;
}

}  // namespace

std::shared_ptr<TestScene> TestScene::make() {
    auto scene = std::make_shared<TestScene>();
    scene->window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 812));
    scene->window->setBackgroundColor(UIColor::blueColor());

    scene->coveredButton = std::make_shared<UIButton>(CGRectMake(20, 700, 120, 44));
    scene->coveredButton->setTitle("Save", UIControlStateNormal);
    scene->coveredButton->addTargetAction(countingAction(scene, "saveButton:", &TestScene::coveredCount),
                                          UIControlEventTouchUpInside);
    scene->window->addSubview(scene->coveredButton);
    auto panel = std::make_shared<UIView>(CGRectMake(0, 680, 375, 132));
    panel->setBackgroundColor(UIColor::grayColor());
    scene->window->addSubview(panel);

    scene->saveButton = std::make_shared<UIButton>(CGRectMake(20, 100, 120, 44));
    scene->saveButton->setTitle("Save", UIControlStateNormal);
    scene->saveButton->setTag(7);
    scene->saveButton->addTargetAction(countingAction(scene, "saveButton:", &TestScene::saveCount),
                                       UIControlEventTouchUpInside);
    scene->window->addSubview(scene->saveButton);

    scene->titleLabel = std::make_shared<UILabel>(CGRectMake(20, 40, 200, 30));
    scene->titleLabel->setText("Title");
    scene->window->addSubview(scene->titleLabel);

    scene->pad = std::make_shared<TouchRecordingView>(CGRectMake(0, 200, 375, 300));
    scene->pad->setTag(3);
    scene->window->addSubview(scene->pad);

    scene->field = std::make_shared<TypingView>(CGRectMake(20, 520, 335, 60));
    scene->field->setTag(4);
    scene->field->setBackgroundColor(UIColor::whiteColor());
    scene->window->addSubview(scene->field);
    return scene;
}
