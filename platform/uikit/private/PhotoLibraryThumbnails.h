#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

// The thumbnails of the image picker's grid.
//
// They are made on the main queue a few at a time, in the turns after they were asked for, so that
// a folder of hundreds of photos opens at once and fills in while the user looks. Only the files
// still wanted when their turn comes are decoded (cells scrolled away are skipped), the latest
// request first. The most recently used thumbnails are kept, up to the capacity; a file that could
// not be read is remembered so that it is not tried again.
class PhotoLibraryThumbnails : public std::enable_shared_from_this<PhotoLibraryThumbnails> {
public:
    // thumbnail is nullptr when the file cannot be read.
    using ReadyHandler = std::function<void(const std::string& path, const UIImagePtr& thumbnail)>;
    using WantedPredicate = std::function<bool(const std::string& path)>;

    PhotoLibraryThumbnails(CGFloat sideInPoints, CGFloat scale, size_t capacity);

    void setReadyHandler(ReadyHandler handler) { ready_ = std::move(handler); }
    void setWantedPredicate(WantedPredicate wanted) { wanted_ = std::move(wanted); }

    // The thumbnail if it is made. Otherwise nullptr, and unless the file is known to be
    // unreadable it is queued: the ready handler hears of it in a later turn.
    UIImagePtr thumbnailForPath(const std::string& path);

private:
    void schedule();
    void makeQueuedThumbnails();
    void remember(const std::string& path, const UIImagePtr& thumbnail);

    CGFloat sideInPoints_;
    CGFloat scale_;
    size_t capacity_;
    ReadyHandler ready_;
    WantedPredicate wanted_;
    std::vector<std::string> queue_;
    bool scheduled_ = false;
    // Most recently used first.
    std::list<std::string> recency_;
    struct Entry {
        UIImagePtr thumbnail;
        std::list<std::string>::iterator place;
    };
    std::unordered_map<std::string, Entry> thumbnails_;
    std::unordered_set<std::string> unreadable_;
};
