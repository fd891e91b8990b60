#include "platform/host/private/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/ApplicationSession.h"
#include "platform/host/private/KeyboardInput.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UITouchDispatcher.h"
#include "platform/uikit/UIWindow.h"

namespace {

// How much of the desktop the window may take when it first opens.
constexpr double kDesktopShare = 0.9;
// The zoom of one Ctrl+wheel notch, how strongly a touchpad pinch zooms, and how long after the
// last of them a pinch counts as over.
constexpr double kWheelZoomStep = 1.1;
constexpr double kTouchpadZoomGain = 4;
constexpr double kPinchEndSeconds = 0.3;
// An idle window sleeps until input or due work wakes it; this only bounds one stretch of sleep.
constexpr double kLongestSleepSeconds = 3600;

// The desktop's clipboard behind the general pasteboard while the window is open.
class SDLClipboardStorage : public UIPasteboard::Storage {
public:
    std::optional<std::string> read() override {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string copy(text);
        SDL_free(text);
        return copy;
    }
    void write(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

// SDL's wait takes whole milliseconds; a wait shorter than one still has to give the loop a turn.
int waitMilliseconds(double seconds) { return static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, 1e6)); }

}  // namespace

WindowHost::WindowHost(HostOptions options) : options_(std::move(options)) {}

WindowHost::~WindowHost() { close(); }

bool WindowHost::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = std::string("Cannot open a window: ") + SDL_GetError() +
                     ". Run it under a desktop or xvfb-run, or headless with --script FILE.";
        }
        return false;
    }
    videoStarted_ = true;
    const DeviceProfile device = *DeviceProfile::named(options_.device);
    const int pixelWidth = static_cast<int>(std::lround(device.screenSize.width * device.scale));
    const int pixelHeight = static_cast<int>(std::lround(device.screenSize.height * device.scale));

    double fit = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        fit = std::min({1.0, kDesktopShare * usable.w / device.screenSize.width,
                        kDesktopShare * usable.h / device.screenSize.height});
    }
    window_ = SDL_CreateWindow("quillabrontexa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, static_cast<int>(device.screenSize.width * fit)),
                               std::max(1, static_cast<int>(device.screenSize.height * fit)), SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_ && window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
        // The logical size letterboxes the screen into the window and maps the mouse back onto the
        // screen's pixels.
        SDL_RenderSetLogicalSize(renderer_, pixelWidth, pixelHeight);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelWidth,
                                     pixelHeight);
    }
    if (!texture_) {
        if (error) *error = std::string("Cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }

    wakeEventType_ = SDL_RegisterEvents(1);
    NSRunLoop& loop = NSRunLoop::main();
    const uint32_t wakeType = wakeEventType_;
    loop.setInputWait([](double seconds) { SDL_WaitEventTimeout(nullptr, waitMilliseconds(seconds)); },
                      [wakeType] {
                          SDL_Event wake{};
                          wake.type = wakeType;
                          SDL_PushEvent(&wake);
                      });
    inputHook_ = loop.addHook(NSRunLoop::Stage::input, [this] { deliverPendingEvents(); });
    UIPasteboard::generalPasteboard().setStorage(std::make_shared<SDLClipboardStorage>());

    session_ = std::make_unique<ApplicationSession>(options_);
    session_->application().setWindowTitleObserver(
        [this](const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); });
    session_->setDrawHandler([this] { draw(); });
    // A window the desktop has just opened has the focus; from now on the window's events say.
    session_->application().windowDidGainFocus();
    return true;
}

uint32_t WindowHost::windowID() const { return window_ ? SDL_GetWindowID(window_) : 0; }

int WindowHost::run() {
    NSRunLoop& loop = NSRunLoop::main();
    while (!quitRequested_) loop.runUntil([this] { return quitRequested_; }, kLongestSleepSeconds);
    close();
    return 0;
}

void WindowHost::deliverPendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void WindowHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || !finger() || finger()->isTouchDown()) break;
        lastMousePoint_ = pointFromPixels(event.button.x, event.button.y);
        finger()->touchDown(lastMousePoint_);
        break;
    case SDL_MOUSEMOTION:
        lastMousePoint_ = pointFromPixels(event.motion.x, event.motion.y);
        if ((event.motion.state & SDL_BUTTON_LMASK) && finger() && finger()->isTouchDown()) {
            finger()->touchMove(lastMousePoint_);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !finger() || !finger()->isTouchDown()) break;
        lastMousePoint_ = pointFromPixels(event.button.x, event.button.y);
        finger()->touchUp(lastMousePoint_);
        break;
    case SDL_MOUSEWHEEL:
        if ((SDL_GetModState() & KMOD_CTRL) && event.wheel.y != 0) pinchBy(std::pow(kWheelZoomStep, event.wheel.y));
        break;
    case SDL_MULTIGESTURE:
        if (event.mgesture.numFingers == 2 && event.mgesture.dDist != 0)
            pinchBy(1 + kTouchpadZoomGain * event.mgesture.dDist);
        break;
    case SDL_TEXTINPUT:
        typeIntoFirstResponder(event.text.text);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    default:
        break;
    }
}

void WindowHost::handleWindowEvent(const SDL_Event& event) {
    if (!session_) return;
    UIApplication& application = session_->application();
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        application.windowDidGainFocus();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        application.windowDidLoseFocus();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        application.windowDidHide();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quitRequested_ = true;
        break;
    default:
        break;
    }
}

void WindowHost::handleKey(const SDL_Event& event) {
    const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    const bool command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (event.key.keysym.sym) {
    case SDLK_BACKSPACE:
        deleteBackwardInFirstResponder();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        typeIntoFirstResponder("\n");
        break;
    case SDLK_LEFT: moveInsertionPointInFirstResponder(UITextMovement::left, shift); break;
    case SDLK_RIGHT: moveInsertionPointInFirstResponder(UITextMovement::right, shift); break;
    case SDLK_UP: moveInsertionPointInFirstResponder(UITextMovement::up, shift); break;
    case SDLK_DOWN: moveInsertionPointInFirstResponder(UITextMovement::down, shift); break;
    case SDLK_HOME: moveInsertionPointInFirstResponder(UITextMovement::lineStart, shift); break;
    case SDLK_END: moveInsertionPointInFirstResponder(UITextMovement::lineEnd, shift); break;
    case SDLK_a:
        if (command) editInFirstResponder(&UITextEditing::selectAll);
        break;
    case SDLK_x:
        if (command) editInFirstResponder(&UITextEditing::cut);
        break;
    case SDLK_c:
        if (command) editInFirstResponder(&UITextEditing::copy);
        break;
    case SDLK_v:
        if (command) editInFirstResponder(&UITextEditing::paste);
        break;
    default:
        break;
    }
}

CGPoint WindowHost::pointFromPixels(double x, double y) const {
    const CGFloat scale = DeviceProfile::current().scale;
    return CGPointMake(x / scale, y / scale);
}

UITouchDispatcher* WindowHost::finger() const {
    const auto window = session_ ? session_->window() : nullptr;
    return window ? window->touchDispatcher().get() : nullptr;
}

// Wheel notches and touchpad pinches come as separate small events; they make one pinch that ends
// once they have stopped for a moment.
void WindowHost::pinchBy(double factor) {
    UITouchDispatcher* dispatcher = finger();
    if (!dispatcher || !(factor > 0)) return;
    if (!pinching_) {
        pinching_ = true;
        pinchScale_ = 1;
        dispatcher->beginPinch(lastMousePoint_);
    }
    pinchScale_ *= factor;
    dispatcher->changePinch(pinchScale_);
    const uint64_t generation = ++*pinchGeneration_;
    std::weak_ptr<uint64_t> latest = pinchGeneration_;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(kPinchEndSeconds * NSEC_PER_SEC)),
                   dispatch_get_main_queue(), [this, latest, generation] {
                       const auto current = latest.lock();
                       if (!current || *current != generation || !pinching_) return;
                       pinching_ = false;
                       if (UITouchDispatcher* ending = finger()) ending->endPinch();
                   });
}

void WindowHost::draw() {
    if (!session_ || !texture_) return;
    const CGImageRef screen = session_->renderScreen();
    if (!screen) return;
    SDL_UpdateTexture(texture_, nullptr, screen->data(), static_cast<int>(screen->bytesPerRow()));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    lastShown_ = screen;
}

void WindowHost::close() {
    session_.reset();
    if (inputHook_) UIPasteboard::generalPasteboard().setStorage(nullptr);
    if (inputHook_) {
        NSRunLoop::main().removeHook(inputHook_);
        NSRunLoop::main().setInputWait(nullptr, nullptr);
        inputHook_ = 0;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

int runWindowHost(const HostOptions& options) {
    WindowHost host(options);
    std::string error;
    if (!host.open(&error)) {
        NSLog("%s", error);
        return 1;
    }
    return host.run();
}
