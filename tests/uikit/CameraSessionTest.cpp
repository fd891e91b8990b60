#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/private/CameraSession.h"
#include "tests/support/CameraTesting.h"

namespace {

class CameraSessionTest : public ::testing::Test {
protected:
    CameraSessionTest() { Clock::useVirtualTime(); }
    ~CameraSessionTest() override { NSRunLoop::main().runFor(0); }
};

// A main thread that does not turn for a while finds one frame waiting, the newest, and no backlog.
TEST_F(CameraSessionTest, OnlyTheNewestFrameWaitsForTheMainQueue) {
    FilmingWith camera("videotestsrc pattern=ball is-live=true ! capsfilter caps=video/x-raw,width=160,height=120,framerate=60/1");
    std::vector<CGImageRef> frames;
    int failures = 0;
    auto session = CameraSession::start([&](const CGImageRef& frame) { frames.push_back(frame); },
                                        [&](const std::string&) { ++failures; });
    ASSERT_TRUE(runUntilCameraReports([&] { return !frames.empty(); }));

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t before = frames.size();
    NSRunLoop::main().runFor(0);
    EXPECT_EQ(frames.size(), before + 1) << "about 18 frames came meanwhile; one is delivered";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    NSRunLoop::main().runFor(0);
    ASSERT_EQ(frames.size(), before + 2);
    EXPECT_NE(frames.back(), frames[before]);

    session->stop();
    EXPECT_EQ(CameraSession::livePipelines(), 0);
    const size_t stopped = frames.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    NSRunLoop::main().runFor(0);
    EXPECT_EQ(frames.size(), stopped) << "nothing is delivered after stop";
    EXPECT_EQ(failures, 0);
}

// The session that is dropped without a stop takes its pipeline down all the same.
TEST_F(CameraSessionTest, DroppingASessionStopsItsPipeline) {
    FilmingWith camera("videotestsrc is-live=true");
    auto session = CameraSession::start([](const CGImageRef&) {}, [](const std::string&) {});
    EXPECT_EQ(CameraSession::livePipelines(), 1);
    session = nullptr;
    EXPECT_EQ(CameraSession::livePipelines(), 0);
}

}  // namespace
