#pragma once

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/foundation/NSRunLoop.h"
#include "platform/services/NSUserDefaults.h"

// The camera the picker films with while this lives: a GStreamer source description in the
// setting CameraSource, taken away again at the end.
class FilmingWith {
public:
    explicit FilmingWith(const std::string& description) { use(description); }
    ~FilmingWith() { NSUserDefaults::standardUserDefaults()->removeObjectForKey("CameraSource"); }
    FilmingWith(const FilmingWith&) = delete;
    FilmingWith& operator=(const FilmingWith&) = delete;

    static void use(const std::string& description) {
        NSUserDefaults::standardUserDefaults()->setObject(description, "CameraSource");
    }
};

// The tests film only the sources they name. The desktop's own cameras (V4L2 devices, and those
// PipeWire serves) are hidden from GStreamer's device monitor before anything starts GStreamer, so
// the tests of a desktop without a camera run and assert on a machine that has one too.
inline const bool desktopCamerasHidden =
    setenv("GST_PLUGIN_FEATURE_RANK", "v4l2deviceprovider:NONE,pipewiredeviceprovider:NONE", 1) == 0;

// Turns the main run loop until done holds, for at most `seconds` of real time. The camera runs in
// real time on GStreamer's threads whatever clock the screens run on, so what it does after its
// first frame (more frames, stopping) is waited for here rather than with the virtual clock, which
// stands still meanwhile.
inline bool runUntilCameraReports(const std::function<bool()>& done, double seconds = 15) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        NSRunLoop::main().runFor(0);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A plain colour source, as the test pattern films it: foreground-color is 0xAARRGGBB.
inline std::string solidColourSource(const std::string& argb, int width, int height) {
    return "videotestsrc pattern=solid-color foreground-color=" + argb + " ! capsfilter caps=video/x-raw,width=" +
           std::to_string(width) + ",height=" + std::to_string(height);
}
