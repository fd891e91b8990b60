#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

using Journal = std::vector<std::string>;

// A screen that writes each lifecycle call into a shared journal, as "name.call".
class JournalingController : public UIViewController {
public:
    JournalingController(std::string name, std::shared_ptr<Journal> journal)
        : name_(std::move(name)), journal_(std::move(journal)) {
        setTitle(name_);
    }

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool) override { record("viewWillAppear"); }
    void viewDidAppear(bool) override { record("viewDidAppear"); }
    void viewWillDisappear(bool) override { record("viewWillDisappear"); }
    void viewDidDisappear(bool) override { record("viewDidDisappear"); }

private:
    void record(const char* call) { journal_->push_back(name_ + "." + call); }

    std::string name_;
    std::shared_ptr<Journal> journal_;
};

// A window of the screen's size on the virtual clock, with helpers to make screens, let animated
// transitions finish, and touch the screen.
class ViewControllerHarness {
protected:
    ViewControllerHarness() {
        Clock::useVirtualTime();
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    }
    ~ViewControllerHarness() { settle(); }

    std::shared_ptr<JournalingController> screen(const std::string& name) {
        return std::make_shared<JournalingController>(name, journal);
    }
    void show(const std::shared_ptr<UIViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Longer than any transition, so every animated push, pop, presentation and dismissal is over.
    static void settle() { NSRunLoop::main().runFor(1); }
    // The journal so far, emptied.
    Journal take() { return std::exchange(*journal, {}); }

    void tap(CGPoint point) {
        window->touchDispatcher()->touchDown(point);
        window->touchDispatcher()->touchUp(point);
    }
    void drag(CGPoint from, CGPoint to, int steps = 8) {
        const auto touches = window->touchDispatcher();
        touches->touchDown(from);
        for (int step = 1; step <= steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            Clock::advance(0.02);
            touches->touchMove(CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        touches->touchUp(to);
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<UIWindow> window;
};
