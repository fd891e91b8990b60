#include "platform/services/DesktopServices.h"

#include <mutex>
#include <utility>

#include "platform/services/private/GioDesktopServices.h"

namespace {

// Work that finishes off the main thread reaches the desktop too, so the instance is handed out
// under a lock, and each caller holds its own reference: a replacement never frees one in use.
std::mutex currentMutex;
std::shared_ptr<DesktopServices> current;

}  // namespace

std::shared_ptr<DesktopServices> DesktopServices::shared() {
    std::lock_guard lock(currentMutex);
    if (!current) current = std::make_shared<GioDesktopServices>();
    return current;
}

void DesktopServices::setShared(std::shared_ptr<DesktopServices> services) {
    std::unique_lock lock(currentMutex);
    std::swap(current, services);
    lock.unlock();
    // The replaced instance, if this was its last reference, goes once the lock is free.
    services.reset();
}
