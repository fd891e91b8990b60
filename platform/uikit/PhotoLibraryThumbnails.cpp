/*
 * Makes square thumbnails for the photo grid without stalling the main run loop, and keeps a
 * bounded cache of them ordered by use. A request that misses the cache queues the path and
 * returns nullptr. Queued paths are decoded on the main queue in later turns, newest request
 * first, for about 12 ms per turn, and each result goes to ready_. Failed decodes are remembered
 * so they are not tried again, and wanted_ can skip paths no longer needed.
 */
#include "platform/uikit/private/PhotoLibraryThumbnails.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/PhotoLibrary.h"

namespace {

// How long one turn of the run loop may spend decoding before it lets input and drawing through.
constexpr auto kDecodingBudgetPerTurn = std::chrono::milliseconds(12);

}  // namespace

// A capacity of zero becomes one, so remember always keeps at least the newest thumbnail.
PhotoLibraryThumbnails::PhotoLibraryThumbnails(CGFloat sideInPoints, CGFloat scale, size_t capacity)
    : sideInPoints_(sideInPoints), scale_(scale), capacity_(std::max<size_t>(capacity, 1)) {}

UIImagePtr PhotoLibraryThumbnails::thumbnailForPath(const std::string& path) {
    if (const auto found = thumbnails_.find(path); found != thumbnails_.end()) {
        // Moves the hit to the front of the recency list, making it the last to be evicted; splice
        // keeps the iterator stored in the entry valid.
        recency_.splice(recency_.begin(), recency_, found->second.place);
        return found->second.thumbnail;
    }
    if (unreadable_.contains(path)) return nullptr;
    // Removing any earlier copy first keeps each path queued once and moves a path asked for again
    // to the back, which is decoded first.
    std::erase(queue_, path);
    queue_.push_back(path);
    schedule();
    return nullptr;
}

void PhotoLibraryThumbnails::schedule() {
    // At most one turn is pending; scheduled_ stays set until that turn starts.
    if (scheduled_) return;
    scheduled_ = true;
    std::weak_ptr<PhotoLibraryThumbnails> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        // weak_from_this is empty unless the object is owned by a shared_ptr, and then no turn
        // ever runs; a cache destroyed before its turn is simply skipped.
        if (const auto self = weakSelf.lock()) self->makeQueuedThumbnails();
    });
}

void PhotoLibraryThumbnails::makeQueuedThumbnails() {
    // Cleared first so the schedule() at the end can post the next turn.
    scheduled_ = false;
    const auto started = std::chrono::steady_clock::now();
    // Time is checked only between files, so one slow decode can run past the budget.
    while (!queue_.empty() && std::chrono::steady_clock::now() - started < kDecodingBudgetPerTurn) {
        const std::string path = queue_.back();
        queue_.pop_back();
        if (thumbnails_.contains(path) || unreadable_.contains(path) || (wanted_ && !wanted_(path))) continue;
        const UIImagePtr thumbnail = PhotoLibrary::loadThumbnail(path, sideInPoints_, scale_);
        if (thumbnail) {
            remember(path, thumbnail);
        } else {
            unreadable_.insert(path);
        }
        // Failures are reported too, with nullptr, so the listener learns this file gets no
        // thumbnail.
        if (ready_) ready_(path, thumbnail);
    }
    if (!queue_.empty()) schedule();
}

void PhotoLibraryThumbnails::remember(const std::string& path, const UIImagePtr& thumbnail) {
    recency_.push_front(path);
    thumbnails_[path] = Entry{thumbnail, recency_.begin()};
    // Evicts the least recently used from the back of recency until within capacity; with capacity
    // 2 holding A and B, adding C drops whichever was used longest ago.
    while (thumbnails_.size() > capacity_) {
        thumbnails_.erase(recency_.back());
        recency_.pop_back();
    }
}
