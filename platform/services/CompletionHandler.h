#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/NSLog.h"

// Completion handlers that the services hand to application code are meant to be called exactly
// once. Code that breaks that rule must not be able to break the program, so a handler made here
// runs `body` on its first call only; a further call is ignored with a log line, and a handler
// dropped without ever being called says so in the log (what it would have done is then not done:
// a notification whose presentation was never decided is not shown). `name` says which handler it
// was in those lines. Copies of the handler share one "called" flag.
template <typename... Args>
std::function<void(Args...)> makeCompletionHandler(std::string name,
                                                   std::type_identity_t<std::function<void(Args...)>> body) {
    class Once {
    public:
        Once(std::string name, std::function<void(Args...)> body)
            : name_(std::move(name)), body_(std::move(body)) {}
        ~Once() {
            if (!called_) NSLog("The completion handler of %s was never called", name_);
        }
        Once(const Once&) = delete;
        Once& operator=(const Once&) = delete;

        void operator()(Args... args) {
            if (called_.exchange(true)) {
                NSLog("The completion handler of %s was called more than once; the extra call is ignored",
                      name_);
                return;
            }
            // Released right after its one call, so that whatever it holds does not live on with
            // a copy of the handler that someone keeps.
            std::function<void(Args...)> body = std::move(body_);
            if (body) body(std::forward<Args>(args)...);
        }

    private:
        std::string name_;
        std::function<void(Args...)> body_;
        std::atomic<bool> called_{false};
    };
    auto once = std::make_shared<Once>(std::move(name), std::move(body));
    return [once](Args... args) { (*once)(std::forward<Args>(args)...); };
}
