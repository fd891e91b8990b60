#include "platform/uikit/private/CameraSession.h"

#include <chrono>
#include <utility>

#include <gst/video/video.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/private/CameraSource.h"

namespace {

std::atomic<int> livePipelineCount{0};

// Everything after the size the camera films at: the turn that makes pictures upright, and frames
// in the bitmaps' own pixel layout.
constexpr const char* kProcessing =
    "videoflip video-direction=auto ! videoconvert ! video/x-raw,format=BGRA ! appsink name=frames";

constexpr const char* kStopMessage = "camera-stop";

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool fixedSize(const GstStructure* form, size_t& pixels) {
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(form, "width", &width) || !gst_structure_get_int(form, "height", &height)) return false;
    pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return true;
}

// What the camera films at: the forms of the largest size it lists (with a fixed width and height)
// within the limit, uncompressed ones where it offers that size both ways; with only JPEG at that
// size, a decoder goes after it. Uncompressed at a size GStreamer chooses when the source lists
// no fixed size within the limit.
std::string sizeFilterFor(const GstCaps* offered, size_t maximumPixels) {
    size_t best = 0;
    for (guint i = 0; i < gst_caps_get_size(offered); ++i) {
        const GstStructure* form = gst_caps_get_structure(offered, i);
        size_t pixels = 0;
        const bool known = gst_structure_has_name(form, "video/x-raw") || gst_structure_has_name(form, "image/jpeg");
        if (known && fixedSize(form, pixels) && pixels <= maximumPixels && pixels > best) best = pixels;
    }
    if (best == 0) return "capsfilter caps=video/x-raw";
    GstCaps* raw = gst_caps_new_empty();
    GstCaps* jpeg = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(offered); ++i) {
        const GstStructure* form = gst_caps_get_structure(offered, i);
        size_t pixels = 0;
        if (!fixedSize(form, pixels) || pixels != best) continue;
        GstCaps* kind = gst_structure_has_name(form, "video/x-raw") ? raw : jpeg;
        gst_caps_append_structure_full(kind, gst_structure_copy(form),
                                       gst_caps_features_copy(gst_caps_get_features(offered, i)));
    }
    const bool decode = gst_caps_is_empty(raw);
    gchar* text = gst_caps_to_string(decode ? jpeg : raw);
    std::string description = std::string("capsfilter caps=\"") + text + "\"" + (decode ? " ! jpegdec" : "");
    g_free(text);
    gst_caps_unref(raw);
    gst_caps_unref(jpeg);
    return description;
}

}  // namespace

CameraSession::CameraSession(FrameHandler onFrame, FailureHandler onFailure)
    : onFrame_(std::move(onFrame)), onFailure_(std::move(onFailure)), lastFrameTime_(steadyNanoseconds()) {}

std::shared_ptr<CameraSession> CameraSession::start(FrameHandler onFrame, FailureHandler onFailure) {
    std::shared_ptr<CameraSession> session(new CameraSession(std::move(onFrame), std::move(onFailure)));
    NSRunLoop::main().beginBackgroundWork();
    session->startPipeline();
    return session;
}

int CameraSession::livePipelines() {
    return livePipelineCount.load();
}

void CameraSession::startPipeline() {
    std::string error;
    if (!buildPipeline(error)) {
        reportFailure(error);
        return;
    }
    watcher_ = std::thread([this] { watchMessages(); });
    // A source that cannot start posts its error on the bus, where the watcher finds it.
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

bool CameraSession::buildPipeline(std::string& error) {
    GstElement* source = CameraSource::createElement(error);
    if (!source) return false;
    pipeline_ = gst_pipeline_new("camera");
    ++livePipelineCount;
    bus_ = gst_element_get_bus(pipeline_);
    gst_bin_add(GST_BIN(pipeline_), source);
    // The pipeline holds its own reference now; ours from creating the source goes.
    gst_object_unref(source);

    const std::string description = sizeDescription(source) + " ! " + kProcessing;
    GError* parseError = nullptr;
    GstElement* processing = gst_parse_bin_from_description(description.c_str(), TRUE, &parseError);
    if (parseError) {
        error = parseError->message;
        g_clear_error(&parseError);
        if (processing) gst_object_unref(processing);
        return false;
    }
    gst_bin_add(GST_BIN(pipeline_), processing);
    if (!gst_element_link(source, processing)) {
        error = "The camera's pictures cannot be shown.";
        return false;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(processing), "frames");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &CameraSession::newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_object_unref(sink);
    return true;
}

std::string CameraSession::sizeDescription(GstElement* source) {
    // A camera lists its sizes once its device is open. One that cannot open posts why on the bus.
    GstPad* pad = gst_element_get_static_pad(source, "src");
    if (gst_element_set_state(source, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE || !pad) {
        if (pad) gst_object_unref(pad);
        return "capsfilter caps=video/x-raw";
    }
    GstCaps* offered = gst_pad_query_caps(pad, nullptr);
    gst_object_unref(pad);
    std::string description = sizeFilterFor(offered, maximumPixels);
    gst_caps_unref(offered);
    return description;
}

GstFlowReturn CameraSession::newSample(GstAppSink* sink, gpointer session) {
    static_cast<CameraSession*>(session)->frameArrived(sink);
    return GST_FLOW_OK;
}

void CameraSession::frameArrived(GstAppSink* sink) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return;
    GstVideoInfo info;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    CGImageRef frame;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        frame = CGImage::copyOf(map.data, static_cast<size_t>(GST_VIDEO_INFO_WIDTH(&info)),
                                static_cast<size_t>(GST_VIDEO_INFO_HEIGHT(&info)),
                                static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0)), kOpaqueBGRA);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (!frame) return;
    lastFrameTime_ = steadyNanoseconds();
    bool deliveryScheduled;
    {
        std::lock_guard lock(slotMutex_);
        deliveryScheduled = pendingFrame_ != nullptr;
        pendingFrame_ = std::move(frame);
    }
    if (deliveryScheduled) return;
    dispatch_async(dispatch_get_main_queue(), [weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock()) self->deliverFrame();
    });
}

void CameraSession::deliverFrame() {
    CGImageRef frame;
    {
        std::lock_guard lock(slotMutex_);
        frame = std::exchange(pendingFrame_, nullptr);
    }
    if (!running_ || !frame) return;
    endAwaitingFirstFrame();
    onFrame_(frame);
}

void CameraSession::watchMessages() {
    const auto filter = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_APPLICATION);
    const int64_t limit = static_cast<int64_t>(noFrameLimit * 1e9);
    while (true) {
        const int64_t remaining = lastFrameTime_.load() + limit - steadyNanoseconds();
        if (remaining <= 0) {
            reportFailure("The camera sent no picture for 5 seconds.");
            return;
        }
        GstMessage* message = gst_bus_timed_pop_filtered(bus_, static_cast<GstClockTime>(remaining), filter);
        if (!message) continue;
        std::string failure;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            failure = error ? error->message : "The camera failed.";
            g_clear_error(&error);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            failure = "The camera stopped sending pictures.";
        } else if (!gst_message_has_name(message, kStopMessage)) {
            gst_message_unref(message);
            continue;
        }
        gst_message_unref(message);
        if (!failure.empty()) reportFailure(std::move(failure));
        return;
    }
}

void CameraSession::reportFailure(std::string message) {
    dispatch_async(dispatch_get_main_queue(), [weakSelf = weak_from_this(), message = std::move(message)] {
        if (const auto self = weakSelf.lock()) self->fail(message);
    });
}

void CameraSession::fail(const std::string& message) {
    if (!running_) return;
    stop();
    onFailure_(message);
}

void CameraSession::endAwaitingFirstFrame() {
    if (!awaitingFirstFrame_) return;
    awaitingFirstFrame_ = false;
    NSRunLoop::main().endBackgroundWork();
}

void CameraSession::stop() {
    if (!running_) return;
    running_ = false;
    endAwaitingFirstFrame();
    if (watcher_.joinable()) {
        gst_bus_post(bus_, gst_message_new_application(nullptr, gst_structure_new_empty(kStopMessage)));
        watcher_.join();
    }
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(bus_);
        gst_object_unref(pipeline_);
        bus_ = nullptr;
        pipeline_ = nullptr;
        --livePipelineCount;
    }
    std::lock_guard lock(slotMutex_);
    pendingFrame_ = nullptr;
}

CameraSession::~CameraSession() {
    stop();
}
