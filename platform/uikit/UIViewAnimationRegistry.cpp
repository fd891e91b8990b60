#include "platform/uikit/private/UIViewAnimationRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const UIView*, uint64_t> serials;
    uint64_t nextSerial = 1;
};

// Never destroyed: views held by globals may leave after static destructors have run.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

}  // namespace

void UIViewAnimationRegistry::add(UIView* view) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.serials[view] = r.nextSerial++;
}

void UIViewAnimationRegistry::remove(UIView* view) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.serials.erase(view);
}

uint64_t UIViewAnimationRegistry::serialOf(const UIView* view) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.serials.find(view);
    return found == r.serials.end() ? 0 : found->second;
}

std::vector<std::pair<UIView*, uint64_t>> UIViewAnimationRegistry::liveViews() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::pair<UIView*, uint64_t>> views;
    views.reserve(r.serials.size());
    for (const auto& [view, serial] : r.serials) views.emplace_back(const_cast<UIView*>(view), serial);
    return views;
}
