#include "platform/foundation/NSUndoManager.h"

#include <algorithm>

#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSRunLoop.h"

namespace {

template <class Action>
bool isAlive(const Action& action) {
    return !action.target.expired();
}

template <class Group>
bool hasLiveAction(const Group& group) {
    return std::any_of(group.begin(), group.end(), [](const auto& action) { return isAlive(action); });
}

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void NSUndoManager::registerAction(Action action) {
    if (replayGroup_) {
        replayGroup_->push_back(std::move(action));
        return;
    }
    redoStack_.clear();
    if (groupingLevel_ == 0) {
        if (!groupsByEvent_) fatalError("registerUndoWithTarget outside an undo group while groupsByEvent is off");
        openEventGroup();
    }
    openGroup_.push_back(std::move(action));
}

void NSUndoManager::openEventGroup() {
    const std::weak_ptr<NSUndoManager> self = weak_from_this();
    if (self.expired()) fatalError("an NSUndoManager must be owned by a std::shared_ptr");
    groupingLevel_ = 1;
    eventGroupOpen_ = true;
    NSRunLoop::main().performAtEndOfTurn([self] {
        if (const auto manager = self.lock()) manager->closeEventGroup();
    });
}

void NSUndoManager::closeEventGroup() {
    if (!eventGroupOpen_) return;
    // A group begun by hand may span several turns (a drag, say); the turn's group then stays open
    // around it and closes at the end of the first turn after it.
    if (groupingLevel_ > 1) {
        const std::weak_ptr<NSUndoManager> self = weak_from_this();
        NSRunLoop::main().performAtEndOfTurn([self] {
            if (const auto manager = self.lock()) manager->closeEventGroup();
        });
        return;
    }
    endUndoGrouping();
}

void NSUndoManager::beginUndoGrouping() {
    if (groupingLevel_ == 0 && groupsByEvent_) openEventGroup();
    ++groupingLevel_;
}

void NSUndoManager::endUndoGrouping() {
    if (groupingLevel_ == 0) fatalError("endUndoGrouping without a matching beginUndoGrouping");
    if (--groupingLevel_ > 0) return;
    eventGroupOpen_ = false;
    if (!openGroup_.empty()) undoStack_.push_back(std::move(openGroup_));
    openGroup_.clear();
}

void NSUndoManager::closeOpenGroupForUndoOrRedo() {
    if (groupingLevel_ == 0) return;
    if (groupingLevel_ > 1 || !eventGroupOpen_) fatalError("undo or redo while an undo group begun by hand is open");
    endUndoGrouping();
}

bool NSUndoManager::canUndo() const {
    return hasLiveAction(openGroup_) || std::any_of(undoStack_.begin(), undoStack_.end(), hasLiveAction<Group>);
}

bool NSUndoManager::canRedo() const {
    return std::any_of(redoStack_.begin(), redoStack_.end(), hasLiveAction<Group>);
}

void NSUndoManager::undo() {
    closeOpenGroupForUndoOrRedo();
    replay(undoStack_, redoStack_, undoing_);
}

void NSUndoManager::redo() {
    closeOpenGroupForUndoOrRedo();
    replay(redoStack_, undoStack_, redoing_);
}

void NSUndoManager::replay(std::vector<Group>& from, std::vector<Group>& to, bool& flag) {
    while (!from.empty()) {
        const Group group = std::move(from.back());
        from.pop_back();
        if (!hasLiveAction(group)) continue;

        Group inverse;
        replayGroup_ = &inverse;
        flag = true;
        for (auto action = group.rbegin(); action != group.rend(); ++action) {
            if (const std::shared_ptr<void> target = action->target.lock()) action->perform(target.get());
        }
        flag = false;
        replayGroup_ = nullptr;
        if (!inverse.empty()) to.push_back(std::move(inverse));
        return;
    }
}

void NSUndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    openGroup_.clear();
}

void NSUndoManager::removeActionsWithTarget(const std::weak_ptr<void>& target) {
    const auto matches = [&target](const Action& action) { return sameOwner(action.target, target); };
    std::erase_if(openGroup_, matches);
    for (std::vector<Group>* stack : {&undoStack_, &redoStack_}) {
        for (Group& group : *stack) std::erase_if(group, matches);
        std::erase_if(*stack, [](const Group& group) { return group.empty(); });
    }
}
