#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Records how to undo what the user just did, and undoes and redoes it on request.
//
// Each registration names a target, held weakly, and what to call on it. With groupsByEvent (the
// default) all registrations made during one turn of the main run loop form one group, closed at
// the end of that turn; beginUndoGrouping/endUndoGrouping make a group by hand, and nested groups
// simply join the outer one. undo() reverses the last group, its actions last registered first.
//
// Registrations made while undoing form the group that redo() will run, and those made while
// redoing go back on the undo stack; any other registration means the user did something new,
// which clears the redo stack.
//
// An action whose target has gone is dropped and never called. canUndo and canRedo count only
// actions whose targets are alive, and undo/redo pass over groups that have nothing alive left, so
// an enabled Undo button always does something.
//
// The manager is a reference type owned by a std::shared_ptr and used on the main thread.
class NSUndoManager : public std::enable_shared_from_this<NSUndoManager> {
public:
    NSUndoManager() = default;
    NSUndoManager(const NSUndoManager&) = delete;
    NSUndoManager& operator=(const NSUndoManager&) = delete;

    template <class T, class Arg>
    void registerUndoWithTarget(const std::shared_ptr<T>& target, void (T::*selector)(Arg),
                                std::type_identity_t<std::decay_t<Arg>> object) {
        registerUndoWithTarget<T>(target, [selector, object = std::move(object)](T& receiver) {
            (receiver.*selector)(object);
        });
    }

    template <class T>
    void registerUndoWithTarget(const std::shared_ptr<T>& target, void (T::*selector)()) {
        registerUndoWithTarget<T>(target, [selector](T& receiver) { (receiver.*selector)(); });
    }

    template <class T>
    void registerUndoWithTarget(const std::shared_ptr<T>& target,
                                std::type_identity_t<std::function<void(T&)>> handler) {
        registerAction({std::weak_ptr<void>(target), [handler = std::move(handler)](void* receiver) {
                            handler(*static_cast<T*>(receiver));
                        }});
    }

    void removeAllActions();
    template <class T>
    void removeAllActionsWithTarget(const std::shared_ptr<T>& target) {
        removeActionsWithTarget(std::weak_ptr<void>(target));
    }

    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool groupsByEvent) { groupsByEvent_ = groupsByEvent; }
    void beginUndoGrouping();
    void endUndoGrouping();

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

private:
    struct Action {
        std::weak_ptr<void> target;
        std::function<void(void*)> perform;
    };
    using Group = std::vector<Action>;

    void registerAction(Action action);
    void removeActionsWithTarget(const std::weak_ptr<void>& target);
    void openEventGroup();
    void closeEventGroup();
    void closeOpenGroupForUndoOrRedo();
    void replay(std::vector<Group>& from, std::vector<Group>& to, bool& flag);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    Group openGroup_;
    int groupingLevel_ = 0;
    bool eventGroupOpen_ = false;
    bool groupsByEvent_ = true;
    bool undoing_ = false;
    bool redoing_ = false;
    // While undoing or redoing, the group that collects the registrations the actions make.
    Group* replayGroup_ = nullptr;
};
