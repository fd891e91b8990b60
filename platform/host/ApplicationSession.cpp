#include "platform/host/ApplicationSession.h"

#include <cmath>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/CGContext.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewRenderer.h"
#include "platform/uikit/UIWindow.h"

ApplicationSession::ApplicationSession(const HostOptions& options) : application_(UIApplication::sharedApplication()) {
    if (auto profile = DeviceProfile::named(options.device)) DeviceProfile::select(*profile);
    if (!options.dataDirectory.empty()) {
        NSSetHomeDirectory(options.dataDirectory);
        movedHome_ = true;
    }
    application_->setPhotoLibraryDirectory(options.photosDirectory);
    application_->setPhotoAlbumDirectory(options.albumDirectory);

    std::shared_ptr<UIWindow> window = options.loadMainInterface ? options.loadMainInterface() : nullptr;
    if (window) window->setFrame(UIScreen::mainScreen()->bounds());
    application_->launch(options.makeDelegate ? options.makeDelegate() : nullptr, window);
    if (auto key = application_->keyWindow()) key->setFrame(UIScreen::mainScreen()->bounds());

    layoutHook_ = NSRunLoop::main().addHook(NSRunLoop::Stage::layout, [this] {
        if (auto key = this->window()) key->layoutIfNeeded();
    });
}

ApplicationSession::~ApplicationSession() {
    NSRunLoop::main().removeHook(layoutHook_);
    if (drawHook_) NSRunLoop::main().removeHook(drawHook_);
    application_->terminate();
    if (movedHome_) NSSetHomeDirectory("");
}

std::shared_ptr<UIWindow> ApplicationSession::window() const { return application_->keyWindow(); }

void ApplicationSession::setDrawHandler(NSRunLoop::Block handler) {
    if (drawHook_) NSRunLoop::main().removeHook(drawHook_);
    drawHook_ = handler ? NSRunLoop::main().addHook(NSRunLoop::Stage::draw, std::move(handler)) : 0;
}

CGImageRef ApplicationSession::renderScreen() const {
    const DeviceProfile& device = DeviceProfile::current();
    const CGContextRef context = CGBitmapContextCreate(
        static_cast<size_t>(std::lround(device.screenSize.width * device.scale)),
        static_cast<size_t>(std::lround(device.screenSize.height * device.scale)), true, device.scale);
    if (!context) return nullptr;
    if (auto key = window()) {
        key->layoutIfNeeded();
        UIViewRenderer::renderTree(context, *key);
    }
    return CGBitmapContextCreateImage(context);
}
