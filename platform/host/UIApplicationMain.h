#pragma once

#include <functional>
#include <memory>
#include <string>

class UIApplicationDelegate;
class UIWindow;

// Builds the window with the first screen, once the device profile and the folders are in place.
using UIApplicationMainInterface = std::function<std::shared_ptr<UIWindow>()>;

// The process entry. Reads the hosts' options from the arguments after the program's name
// (--device, --photos, --album, --data, --script), makes the delegate, and runs the application:
// headless through the script with --script, otherwise in a window. With --push FILE (and at most
// --data DIR) it only sends the payload to the running instance of that container. Answers the
// process's exit status; bad options print one line and answer 2.
//
// The principal class is always UIApplication (an empty name, or "UIApplication"); the delegate's
// class is looked up in the class registry and must be a UIApplicationDelegate.
int UIApplicationMain(int argc, char* argv[], const std::string& principalClassName,
                      const std::string& delegateClassName, UIApplicationMainInterface mainInterface = {});

// The same with the delegate made by a factory instead of found by name.
int UIApplicationMain(int argc, char* argv[], std::function<std::shared_ptr<UIApplicationDelegate>()> makeDelegate,
                      UIApplicationMainInterface mainInterface = {});
