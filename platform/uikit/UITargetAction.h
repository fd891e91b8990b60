#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// One target-action pair as controls and gesture recognisers keep them: the target is held weakly,
// as on the platform, and an action whose target has gone is skipped, never called.
//
// The action is type-erased so that member functions of any class, and the storyboard's actions
// found by name, share one list. `action` names the action for lookups (the storyboard's action
// name, or an opaque key made from the member function when the action was added in code).
template <class Sender>
struct UITargetAction {
    using Perform = std::function<void(const std::shared_ptr<void>& target, const std::shared_ptr<Sender>& sender)>;

    std::weak_ptr<void> target;
    const void* targetAddress = nullptr;
    std::string action;
    Perform perform;

    bool isTarget(const void* address) const { return targetAddress == address; }

    // Calls the action when the target is still alive; answers whether it was called.
    bool send(const std::shared_ptr<Sender>& sender) const {
        auto alive = target.lock();
        if (!alive) return false;
        perform(alive, sender);
        return true;
    }
};

// An opaque, comparable name for a member function, so that the same member function added twice
// is recognised as the same action.
template <class MemberFunction>
std::string UIActionKeyForMemberFunction(MemberFunction function) {
    char bytes[sizeof(MemberFunction)];
    std::memcpy(bytes, &function, sizeof(MemberFunction));
    std::string key = "member:";
    static const char digits[] = "0123456789abcdef";
    for (const char byte : bytes) {
        key += digits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
        key += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return key;
}

// A target-action pair calling `action` on `target` with the sender cast to the type the member
// function takes; a sender of another type does not call it.
template <class Sender, class Target, class Argument>
UITargetAction<Sender> UIMakeTargetAction(const std::shared_ptr<Target>& target,
                                          void (Target::*action)(const std::shared_ptr<Argument>&)) {
    UITargetAction<Sender> entry;
    entry.target = target;
    entry.targetAddress = target.get();
    entry.action = UIActionKeyForMemberFunction(action);
    entry.perform = [action](const std::shared_ptr<void>& object, const std::shared_ptr<Sender>& sender) {
        auto typed = std::dynamic_pointer_cast<Argument>(sender);
        if (typed) (static_cast<Target*>(object.get())->*action)(typed);
    };
    return entry;
}
