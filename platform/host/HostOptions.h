#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIApplicationDelegate;
class UIWindow;

// What every host needs to start the application: the options of the command line, the delegate's
// factory and the main interface (the window with its first screen, built once the device profile
// and the folders are in place).
struct HostOptions {
    std::string device = "phone-tall";
    std::string photosDirectory;
    std::string albumDirectory;
    std::string dataDirectory;
    // Set by --script FILE: run the steps headless instead of opening a window.
    std::string scriptPath;
    // Set by --push FILE: hand the payload to the running instance of the container and end.
    std::string pushPath;

    std::function<std::shared_ptr<UIApplicationDelegate>()> makeDelegate;
    std::function<std::shared_ptr<UIWindow>()> loadMainInterface;
};

// Reads --device PROFILE, --photos DIR, --album DIR, --data DIR, --script FILE and --push FILE
// (also in the --option=value form). --push goes with nothing but --data, which names the
// container whose running instance receives the payload. Nothing, with the reason in `error`, for
// an unknown option, a missing value, an unknown device profile or another option with --push.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string* error);
