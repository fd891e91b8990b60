/*
 * Drives saves into the photo album through UIImageWriteToSavedPhotosAlbum and
 * PhotoAlbum::saveImage. The fixture points the shared application's album directory at a fresh
 * temporary folder and switches the clock to virtual time. Completion-form saves report only when
 * the main run loop runs. So each test queues its saves, runs the loop with
 * NSRunLoop::main().runFor, then reads the Report that a recording completion filled in and the
 * files the folder holds. Direct saveImage calls return the saved path or fill an NSError. A child
 * process, a file lock and permission bits set up the failure cases.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/UIApplication.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;

namespace {

// A small picture with transparency, so that a save that dropped the alpha would show.
UIImagePtr samplePicture() {
    auto bitmap = CGImage::create(24, 16);
    for (size_t y = 0; y < 16; ++y) {
        for (size_t x = 0; x < 24; ++x) {
            uint8_t* p = bitmap->mutableData() + y * bitmap->bytesPerRow() + x * 4;
            // The right half is half transparent. Each colour byte is its coordinate's share of
            // alpha, so it never exceeds alpha, as premultiplied storage needs: at x 20, y 8 the
            // alpha is 128 and the bytes are 8 * 128 / 16 = 64 and 20 * 128 / 24 = 106.
            const uint8_t alpha = x < 12 ? 255 : 128;
            p[0] = static_cast<uint8_t>(y * alpha / 16), p[1] = 0, p[2] = static_cast<uint8_t>(x * alpha / 24);
            p[3] = alpha;
        }
    }
    return UIImage::imageWithCGImage(bitmap, 2);
}

// Reads the whole file as raw bytes, with no newline translation.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists only the folder's direct entries, in the unspecified order directory_iterator gives; a
// missing folder throws filesystem_error.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

// What the completion heard, and where.
struct Report {
    // Counted, not flagged, so a completion that ran twice shows.
    int calls = 0;
    // Whether the last call ran on the thread that built the completion.
    bool onMainThread = false;
    UIImagePtr image;
    std::shared_ptr<NSError> error;
    void* context = nullptr;
};

// Target for the member-function form of the save; it counts calls and keeps the last error and
// context it was handed.
class SavingScreen {
public:
    void image(const UIImagePtr&, const std::shared_ptr<NSError>& error, void* contextInfo) {
        ++calls;
        lastError = error;
        lastContext = contextInfo;
    }
    int calls = 0;
    std::shared_ptr<NSError> lastError;
    void* lastContext = nullptr;
};

class PhotoAlbumSaving : public ::testing::Test {
protected:
    PhotoAlbumSaving() {
        Clock::useVirtualTime();
        NSRunLoop::main().runFor(0);
        // The album folder itself is not made here: the first save must create it, and the first
        // test checks the mode it gets.
        UIApplication::sharedApplication()->setPhotoAlbumDirectory(album().string());
    }
    // The application object is shared by every test, so the album setting this fixture changed is
    // put back when it goes.
    ~PhotoAlbumSaving() override { UIApplication::sharedApplication()->setPhotoAlbumDirectory(""); }

    fs::path album() const { return folder.path() / "Pictures" / "quillabrontexa"; }

    // The completion writes into report by reference, so report must outlive the loop run that
    // calls it. The thread id taken here is the test's, which is also the thread that runs the
    // main loop.
    UIImageWriteCompletion recordInto(Report& report) {
        const auto mainThread = std::this_thread::get_id();
        return [&report, mainThread](const UIImagePtr& image, const std::shared_ptr<NSError>& error, void* context) {
            ++report.calls;
            report.onMainThread = std::this_thread::get_id() == mainThread;
            report.image = image;
            report.error = error;
            report.context = context;
        };
    }

    TempDirectory folder;
};

TEST_F(PhotoAlbumSaving, EachSaveWritesANewPngOfThePicture) {
    const UIImagePtr picture = samplePicture();
    Report first, second;
    int context = 0;
    // Two saves of the same picture, one with a context pointer and one without, both queued
    // before the loop has run.
    UIImageWriteToSavedPhotosAlbum(picture, recordInto(first), &context);
    UIImageWriteToSavedPhotosAlbum(picture, recordInto(second), nullptr);
    EXPECT_EQ(first.calls + second.calls, 0) << "completions wait for the run loop";
    NSRunLoop::main().runFor(1);

    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(first.onMainThread);
    EXPECT_EQ(first.error, nullptr);
    EXPECT_EQ(second.error, nullptr);
    EXPECT_EQ(first.image, picture);
    EXPECT_EQ(first.context, &context);

    struct stat status {};
    ASSERT_EQ(stat(album().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "a missing album folder is made private";
    const std::vector<fs::path> files = filesIn(album());
    ASSERT_EQ(files.size(), 2u) << "no temporary file is left behind";
    EXPECT_NE(files[0], files[1]);
    const std::regex pattern(R"(IMG_\d{8}_\d{6}_\d{3,}\.png)");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(std::regex_match(file.filename().string(), pattern));
        const auto bytes = NSData::dataWithContentsOfFile(file.string());
        ASSERT_TRUE(bytes);
        const DecodeResult decoded = decodeImage(bytes->bytes(), bytes->length());
        ASSERT_TRUE(decoded) << decoded.error;
        // The decoded size is the bitmap's 24x16 pixels, not the 12x8 points its scale of 2 gives
        // the UIImage.
        ASSERT_EQ(decoded.image->width(), 24u);
        ASSERT_EQ(decoded.image->height(), 16u);
        for (size_t y = 0; y < 16; ++y) {
            for (size_t x = 0; x < 24; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // Every byte, alpha included, must survive within 1, which leaves room for
                    // rounding when premultiplied values go to PNG's straight alpha and back.
                    EXPECT_NEAR(decoded.image->pixel(x, y)[c], picture->CGImage()->pixel(x, y)[c], 1);
                }
            }
        }
    }
}

TEST_F(PhotoAlbumSaving, ANameAlreadyTakenIsNeverOverwritten) {
    fs::create_directories(album());
    // The names the next save could take, whichever of the next few seconds it lands in.
    std::set<fs::path> taken;
    const std::time_t now = std::time(nullptr);
    // Three seconds times counters 001 to 003 gives nine taken names, covering a save that lands
    // now or one or two seconds later.
    for (std::time_t second = now; second < now + 3; ++second) {
        std::tm local{};
        localtime_r(&second, &local);
        char prefix[32];
        // localtime_r and strftime give the same local-time stem that the first test's pattern
        // accepts.
        std::strftime(prefix, sizeof prefix, "IMG_%Y%m%d_%H%M%S", &local);
        for (int counter = 1; counter <= 3; ++counter) {
            char name[48];
            std::snprintf(name, sizeof name, "%s_%03d.png", prefix, counter);
            // Each taken file holds a marker text, so any overwrite would show.
            std::ofstream(album() / name) << "an earlier picture";
            taken.insert(album() / name);
        }
    }

    std::shared_ptr<NSError> error;
    const auto saved = PhotoAlbum::saveImage(samplePicture(), album().string(), &error);

    ASSERT_TRUE(saved) << error->localizedDescription();
    // The save must pick a name outside the set, leave every earlier marker intact and add exactly
    // one file, so nine taken plus one makes ten.
    EXPECT_FALSE(taken.contains(*saved));
    for (const fs::path& earlier : taken) EXPECT_EQ(readAll(earlier), "an earlier picture");
    EXPECT_EQ(filesIn(album()).size(), taken.size() + 1);
}

TEST_F(PhotoAlbumSaving, AFailedSaveReportsAReadableErrorOnceOnTheMainQueue) {
    // A plain file where a folder would go makes creating file/album fail.
    std::ofstream(folder.path() / "file") << "not a folder";
    fs::create_directories(folder.path() / "locked");
    // The owner may read and search but not write, so no new file can be made inside locked.
    fs::permissions(folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores permission bits, so the locked case is skipped when the tests run as root.
    const bool canLockFolders = geteuid() != 0;
    const struct {
        const char* what;
        fs::path folder;
        UIImagePtr image;
        const char* mentions;
    } cases[] = {
        {"the folder cannot be made", folder.path() / "file" / "album", samplePicture(), "could not be created"},
        {"the folder is not writable", folder.path() / "locked", samplePicture(), "could not be saved"},
        {"the image has no bitmap", album(), std::make_shared<UIImage>(), "empty"},
        {"there is no image", album(), nullptr, "empty"},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.what);
        if (failure.folder == folder.path() / "locked" && !canLockFolders) continue;
        UIApplication::sharedApplication()->setPhotoAlbumDirectory(failure.folder.string());
        Report report;
        UIImageWriteToSavedPhotosAlbum(failure.image, recordInto(report), nullptr);
        // A failure must also wait for the run loop instead of being reported inside the call.
        EXPECT_EQ(report.calls, 0);
        NSRunLoop::main().runFor(1);

        EXPECT_EQ(report.calls, 1);
        EXPECT_TRUE(report.onMainThread);
        ASSERT_NE(report.error, nullptr);
        EXPECT_NE(report.error->localizedDescription().find(failure.mentions), std::string::npos)
            << report.error->localizedDescription();
    }
    // album() is the target only of the two empty-image cases, so its absence shows that those
    // cases fail before any folder is made.
    EXPECT_FALSE(fs::exists(album()));
    // The refused save left nothing behind in the folder.
    EXPECT_TRUE(fs::is_empty(folder.path() / "locked"));
    // Write permission is given back so the temporary folder can be removed.
    fs::permissions(folder.path() / "locked", fs::perms::owner_all);
}

// A picture whose PNG runs to tens of kilobytes, whatever the compression does with it.
UIImagePtr noisyPicture() {
    auto bitmap = CGImage::create(128, 128);
    // A linear congruential sequence puts its top byte in every colour byte. Every fourth byte is
    // alpha, set to 255, so the pixels are opaque and the noise keeps the PNG well above the
    // 4096-byte limit used below.
    uint32_t state = 12345;
    for (size_t i = 0; i < 128 * bitmap->bytesPerRow(); ++i) {
        state = state * 1664525u + 1013904223u;
        bitmap->mutableData()[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(state >> 24);
    }
    return UIImage::imageWithCGImage(bitmap, 1);
}

TEST_F(PhotoAlbumSaving, AFileSizeLimitIsAnErrorNotTheEndOfTheProgram) {
    // The limit applies to the whole process, so the save runs in a child that exits with what it
    // found; a child ended by the limit's signal is the fault this guards against.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 4096 bytes, soft and hard. Writing past it raises SIGXFSZ, whose default action ends the
        // process; the test passes only if the save instead gets a write failure whose text is
        // "File too large".
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::shared_ptr<NSError> error;
        const auto saved = PhotoAlbum::saveImage(noisyPicture(), album().string(), &error);
        const bool reported = !saved && error && error->localizedDescription().find("File too large") != std::string::npos;
        // _exit skips the test framework's teardown in the child. The code is 0 when the error
        // came back and no file remains, 1 when no such error came back, and 2 when a file was
        // left.
        _exit(!reported ? 1 : filesIn(album()).empty() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no \"File too large\" error, 2: a file was left in the album";
}

TEST_F(PhotoAlbumSaving, StagingFilesOfKilledSavesAreRemovedAndThoseInUseAreNot) {
    fs::create_directories(album());
    // A staging file nobody holds a lock on stands for one left by a killed save.
    std::ofstream(album() / ".saving_Abc123") << "half a picture from a save that was killed";
    const fs::path inUse = album() / ".saving_Xyz789";
    std::ofstream(inUse) << "a save still going on";
    // An exclusive flock on the second file marks it as belonging to a save still running. The
    // lock is held across saveImage and dropped only after it returns.
    const int holder = open(inUse.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    std::shared_ptr<NSError> error;
    const auto saved = PhotoAlbum::saveImage(samplePicture(), album().string(), &error);
    close(holder);

    ASSERT_TRUE(saved) << error->localizedDescription();
    std::set<fs::path> left;
    for (const fs::path& file : filesIn(album())) left.insert(file);
    // Only the new picture and the locked staging file may remain; the unheld one must be gone.
    EXPECT_EQ(left, (std::set<fs::path>{*saved, inUse}));
}

TEST_F(PhotoAlbumSaving, TheTargetFormCallsTheMemberWhileTheTargetLives) {
    auto screen = std::make_shared<SavingScreen>();
    int context = 0;
    UIImageWriteToSavedPhotosAlbum(samplePicture(), screen, &SavingScreen::image, &context);
    NSRunLoop::main().runFor(1);
    EXPECT_EQ(screen->calls, 1);
    EXPECT_EQ(screen->lastError, nullptr);
    EXPECT_EQ(screen->lastContext, &context);

    // The target is released before the loop runs, so the completion has nobody to call. All the
    // test can check is that the second file still lands.
    UIImageWriteToSavedPhotosAlbum(samplePicture(), screen, &SavingScreen::image, nullptr);
    screen.reset();
    NSRunLoop::main().runFor(1);
    EXPECT_EQ(filesIn(album()).size(), 2u) << "the picture is saved even when nobody is left to hear of it";
}

}  // namespace
