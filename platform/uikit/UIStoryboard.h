#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/CGGeometry.h"

class UIResponder;
class UIStoryboardSegue;
class UIView;
class UIViewController;

// The screens of the program as a storyboard file describes them (docs/storyboard-format.md):
// each scene's controller class and identifier, its view tree, constraints, outlets, actions and
// segues, and the initial scene.
//
// Loading reads and checks the whole file at once: every class, outlet, action, attribute and
// reference must be known, or loading fails with a message naming the scene and the culprit
// (returned and logged), and no storyboard comes back. A storyboard that loaded therefore always
// builds its scenes. Views are built when a screen first needs its view; their frames are given
// for the reference size, and the root view is then resized to the screen, so autoresizing and
// constraints fit the scene to the device profile.
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    // resources/NAME.storyboard.json; nullptr (after a log line) when it does not load.
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name);
    static std::shared_ptr<UIStoryboard> storyboardWithContentsOfFile(const std::string& path,
                                                                      std::string* error = nullptr);
    // The name only appears in messages; the scene files it lists are found in resources/.
    static std::shared_ptr<UIStoryboard> storyboardWithJSON(const std::string& text, const std::string& name,
                                                            std::string* error = nullptr);

    const std::string& name() const { return name_; }
    CGSize referenceSize() const { return referenceSize_; }

    std::shared_ptr<UIViewController> instantiateInitialViewController();
    // nullptr (after a log line) for an identifier no scene has.
    std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);

    // The controller's view, built for the controller that owns the scene (its outlets and actions).
    std::shared_ptr<UIView> loadViewOfScene(const std::string& sceneIdentifier, UIViewController& owner);
    // The segue of the source's scene, with a freshly made destination; nullptr when the scene
    // has no such segue.
    std::shared_ptr<UIStoryboardSegue> segueWithIdentifier(const std::string& sceneIdentifier,
                                                           const std::string& identifier,
                                                           const std::shared_ptr<UIViewController>& source);

private:
    UIStoryboard() = default;
    // Scene files that the document lists are read from sceneFilesDirectory.
    static std::shared_ptr<UIStoryboard> load(const std::string& text, const std::string& name,
                                              const std::string& sceneFilesDirectory, std::string* error);

    std::string name_;
    CGSize referenceSize_{};
    std::string initialScene_;
    std::map<std::string, nlohmann::json> scenes_;
};
