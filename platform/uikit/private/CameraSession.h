#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "platform/graphics/CGImage.h"

// The camera filming: a GStreamer pipeline from the camera's source (CameraSource) to bitmaps in
// memory, at the largest size the source lists up to maximumPixels, turned upright where the
// source tags its pictures as turned.
//
// Frames arrive on GStreamer's streaming thread, are copied into bitmaps there, and reach the frame
// handler on the main queue. Only the newest frame waits for the main queue, in one slot: a frame
// that arrives before the one before it was delivered takes its place, so a busy main thread never
// makes a queue grow. A watcher thread reads the pipeline's messages: an error, the end of the
// stream, or noFrameLimit seconds without a frame ends the filming and reaches the failure handler
// on the main queue, once, with GStreamer's own message where it gives one. That limit is kept in
// real time in every host, since the camera is real hardware whatever clock the screens run on.
//
// Until the first frame (or the failure) has been delivered, the run loop counts the camera as
// background work: a virtual clock then waits for the real camera instead of running ahead of it,
// so a test or a script sees the first frame at the moment the screen opened, however slowly the
// camera starts.
class CameraSession : public std::enable_shared_from_this<CameraSession> {
public:
    using FrameHandler = std::function<void(const CGImageRef& frame)>;
    using FailureHandler = std::function<void(const std::string& message)>;

    static constexpr double noFrameLimit = 5;
    static constexpr size_t maximumPixels = 12'000'000;

    // Starts filming. The handlers run on the main queue, and never after stop.
    static std::shared_ptr<CameraSession> start(FrameHandler onFrame, FailureHandler onFailure);

    // Takes the pipeline down and waits for its threads; nothing is delivered afterwards. Main
    // thread only, as is the destructor, which stops a session still running.
    void stop();
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    bool isRunning() const { return running_; }

    // Pipelines made and not yet taken down, in the whole program.
    static int livePipelines();

private:
    CameraSession(FrameHandler onFrame, FailureHandler onFailure);

    void startPipeline();
    bool buildPipeline(std::string& error);
    // The start of the pipeline after the source: the size it films at, and a decoder if needed.
    static std::string sizeDescription(GstElement* source);
    static GstFlowReturn newSample(GstAppSink* sink, gpointer session);
    void frameArrived(GstAppSink* sink);
    void deliverFrame();
    void watchMessages();
    // Any thread: hands the failure to the main queue.
    void reportFailure(std::string message);
    void fail(const std::string& message);
    void endAwaitingFirstFrame();

    FrameHandler onFrame_;
    FailureHandler onFailure_;
    bool running_ = true;
    bool awaitingFirstFrame_ = true;

    GstElement* pipeline_ = nullptr;
    GstBus* bus_ = nullptr;
    std::thread watcher_;
    // When the last frame arrived (or filming began), on the steady clock in nanoseconds.
    std::atomic<int64_t> lastFrameTime_;

    std::mutex slotMutex_;
    CGImageRef pendingFrame_;
};
