#include "platform/uikit/private/CameraSource.h"

#include <mutex>
#include <optional>

#include "platform/foundation/NSLog.h"
#include "platform/services/NSUserDefaults.h"

namespace {

constexpr const char* kSettingKey = "CameraSource";
constexpr const char* kCameraClass = "Video/Source";

std::optional<std::string> configuredDescription() {
    auto description = NSUserDefaults::standardUserDefaults()->stringForKey(kSettingKey);
    if (description && description->find_first_not_of(" \t\n") == std::string::npos) return std::nullopt;
    return description;
}

// The first camera the device monitor lists, with a reference for the caller; nullptr when none.
GstDevice* firstMonitoredCamera() {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, kCameraClass, nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    GstDevice* first = devices ? GST_DEVICE(gst_object_ref(devices->data)) : nullptr;
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return first;
}

}  // namespace

bool CameraSource::initializeGStreamer() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (!ready) {
            NSLog("GStreamer cannot start, so there is no camera: %s", error ? error->message : "unknown error");
            g_clear_error(&error);
        }
    });
    return ready;
}

bool CameraSource::isAvailable() {
    if (!initializeGStreamer()) return false;
    if (configuredDescription()) return true;
    GstDevice* camera = firstMonitoredCamera();
    if (!camera) return false;
    gst_object_unref(camera);
    return true;
}

GstElement* CameraSource::createElement(std::string& error) {
    if (!initializeGStreamer()) {
        error = "GStreamer could not be started.";
        return nullptr;
    }
    if (const auto description = configuredDescription()) {
        GError* parseError = nullptr;
        GstElement* source = gst_parse_bin_from_description(description->c_str(), TRUE, &parseError);
        if (parseError) {
            error = parseError->message;
            g_clear_error(&parseError);
            if (source) gst_object_unref(source);
            return nullptr;
        }
        return GST_ELEMENT(gst_object_ref_sink(source));
    }
    GstDevice* camera = firstMonitoredCamera();
    if (!camera) {
        error = "This device has no camera.";
        return nullptr;
    }
    GstElement* source = gst_device_create_element(camera, nullptr);
    gst_object_unref(camera);
    if (!source) {
        error = "The camera could not be opened.";
        return nullptr;
    }
    return GST_ELEMENT(gst_object_ref_sink(source));
}
