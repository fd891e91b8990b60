#include "platform/host/UIApplicationMain.h"

#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/host/AutomationRunner.h"
#include "platform/host/HostOptions.h"
#include "platform/host/private/WindowHost.h"
#include "platform/services/PushSender.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIResponder.h"

namespace {
constexpr int kUsageError = 2;
}  // namespace

int UIApplicationMain(int argc, char* argv[], const std::string& principalClassName,
                      const std::string& delegateClassName, UIApplicationMainInterface mainInterface) {
    if (!principalClassName.empty() && principalClassName != "UIApplication") {
        NSLog("The principal class %s is not UIApplication; only UIApplication runs here", principalClassName);
        return kUsageError;
    }
    const ClassRegistry& registry = ClassRegistry::shared();
    if (!registry.classNamed(delegateClassName)) {
        NSLog("Unable to instantiate the UIApplication delegate of class %s: it is not registered", delegateClassName);
        return kUsageError;
    }
    auto makeDelegate = [delegateClassName]() -> std::shared_ptr<UIApplicationDelegate> {
        auto delegate =
            std::dynamic_pointer_cast<UIApplicationDelegate>(ClassRegistry::shared().instantiate(delegateClassName));
        if (!delegate)
            NSLog("The class %s is not a UIApplicationDelegate; the application runs without a delegate",
                  delegateClassName);
        return delegate;
    };
    return UIApplicationMain(argc, argv, makeDelegate, std::move(mainInterface));
}

int UIApplicationMain(int argc, char* argv[], std::function<std::shared_ptr<UIApplicationDelegate>()> makeDelegate,
                      UIApplicationMainInterface mainInterface) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    auto options = parseHostOptions(arguments, &error);
    if (!options) {
        NSLog("%s", error);
        return kUsageError;
    }
    if (!options->pushPath.empty()) {
        // The sending side of the push endpoint: it hands the payload to the running instance of
        // the container and ends, without starting another one.
        if (!options->dataDirectory.empty()) NSSetHomeDirectory(options->dataDirectory);
        const int status = sendPushPayloadFile(options->pushPath);
        if (!options->dataDirectory.empty()) NSSetHomeDirectory("");
        return status;
    }
    options->makeDelegate = std::move(makeDelegate);
    options->loadMainInterface = std::move(mainInterface);
    if (!options->scriptPath.empty()) return runAutomationScript(options->scriptPath, *options);
    return runWindowHost(*options);
}
