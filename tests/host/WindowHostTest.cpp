#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "HostTestSupport.h"
#include "RecordingAppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/host/private/WindowHost.h"
#include "platform/uikit/UIApplication.h"

namespace {

constexpr const char* kChildMarker = "QB_WINDOW_HOST_CHILD";

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void pushMouseButton(uint32_t type, uint32_t windowID, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

// Opens the window host on the test scene, clicks the middle of the window (the touch pad), taps
// into the field and types, then quits; checks what the window showed and what the views got.
void showTheSceneAndQuit() {
    TempDirectory directory;
    const auto scene = TestScene::make();
    const auto delegate = std::make_shared<RecordingAppDelegate>();
    HostOptions options = sceneOptions(scene, directory.path());
    options.makeDelegate = [delegate] { return delegate; };
    WindowHost host(options);
    std::string error;
    if (!host.open(&error)) GTEST_SKIP() << error;
    EXPECT_EQ(UIApplication::sharedApplication()->applicationState(), UIApplicationStateActive);

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(host.windowID()), &width, &height);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, host.windowID(), width / 2, height / 2);
    pushMouseButton(SDL_MOUSEBUTTONUP, host.windowID(), width / 2, height / 2);
    scene->field->becomeFirstResponder();
    pushText("hi");
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC / 5), dispatch_get_main_queue(),
                   [&host] { host.quit(); });
    EXPECT_EQ(host.run(), 0);

    const CGImageRef shown = host.lastShownScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 1125u);
    EXPECT_EQ(shown->height(), 2436u);
    const uint8_t* corner = shown->pixel(shown->width() - 1, 0);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[2], 0);
    ASSERT_EQ(scene->pad->events.size(), 2u);
    EXPECT_EQ(scene->pad->events[0].phase, "began");
    EXPECT_NEAR(scene->pad->events[0].location.x, 187.5, 2);
    EXPECT_NEAR(scene->pad->events[0].location.y, 206, 2);
    EXPECT_EQ(scene->field->text, "hi");
    EXPECT_EQ(delegate->calls.back(), "willTerminate");
}

// The window host runs in a child process of this program. SDL's video drivers load the system's
// graphics and D-Bus libraries, which keep some memory for the life of the process; the child
// therefore runs without leak checking, which would only report those libraries.
void expectChildShowsTheScene(const std::string& driver, const std::string& wrapper = "") {
    const ChildRun child = runThisProgram(
        "WindowHostChild.*",
        std::string(kChildMarker) + "=1 SDL_VIDEODRIVER=" + driver + " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
        wrapper);
    if (child.output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << child.output;
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(WindowHost, ShowsTheSceneUnderTheOffscreenDriverAndQuitsCleanly) { expectChildShowsTheScene("offscreen"); }

TEST(WindowHost, ShowsTheSceneUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    expectChildShowsTheScene("x11", "xvfb-run -a");
}

TEST(WindowHostChild, ShowsTheSceneAndQuits) {
    if (!std::getenv(kChildMarker)) GTEST_SKIP() << "runs only inside the WindowHost tests";
    showTheSceneAndQuit();
}

TEST(WindowHost, WithoutADisplayFailsWithOneLine) {
    ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    ScopedVariable display("DISPLAY", nullptr);
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    TempDirectory directory;
    NSLogCapture log;
    EXPECT_EQ(runWindowHost(sceneOptions(TestScene::make(), directory.path())), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Cannot open a window"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("xvfb-run"), std::string::npos) << log.lines()[0];
}

}  // namespace
