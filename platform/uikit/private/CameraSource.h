#pragma once

#include <string>

#include <gst/gst.h>

// The camera the image picker films with: the GStreamer source description in the setting
// CameraSource when it is set (for example "v4l2src device=/dev/video2"), otherwise the first
// camera GStreamer's device monitor lists (class Video/Source: V4L2 cameras, cameras behind
// PipeWire).
class CameraSource {
public:
    // Whether there is a camera to film with. The monitor is asked again each time, so a camera
    // plugged in meanwhile counts.
    static bool isAvailable();

    // A new source element for the camera, owned by the caller; nullptr with GStreamer's message
    // in error when the description cannot be made into one or there is no camera.
    static GstElement* createElement(std::string& error);

    // GStreamer is set up once, on first use; false when it cannot be.
    static bool initializeGStreamer();
};
