#include "platform/uikit/UIStoryboard.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/private/UIStoryboardChecker.h"
#include "platform/uikit/UIStoryboardSceneBuilder.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "platform/uikit/UIViewController.h"

using nlohmann::json;

namespace {

bool readTextFile(const std::string& path, std::string* text) {
    std::ifstream file(path);
    if (!file) return false;
    std::stringstream contents;
    contents << file.rdbuf();
    *text = contents.str();
    return true;
}

// The scenes a scene file holds: a document with a "scenes" list, a bare list, or one scene.
std::optional<json> scenesOfSceneFile(const json& contents) {
    if (contents.is_object() && contents.contains("scenes")) {
        return contents["scenes"].is_array() ? std::optional<json>(contents["scenes"]) : std::nullopt;
    }
    if (contents.is_array()) return contents;
    if (contents.is_object()) return json::array({contents});
    return std::nullopt;
}

// Screens written by different people live in files of their own; the storyboard lists them under
// "sceneFiles", and their scenes join the storyboard's before anything is checked, so a scene file
// is held to the same rules as the storyboard itself.
std::string mergeSceneFiles(json& document, const std::string& name, const std::string& directory) {
    if (!document.is_object() || !document.contains("sceneFiles")) return "";
    const std::string prefix = "Storyboard '" + name + "': ";
    const json files = document["sceneFiles"];
    document.erase("sceneFiles");
    if (!files.is_array()) return prefix + "'sceneFiles' is not a list of file names";
    if (!document.contains("scenes")) document["scenes"] = json::array();
    if (!document["scenes"].is_array()) return prefix + "no list of scenes";
    for (const auto& file : files) {
        if (!file.is_string()) return prefix + "'sceneFiles' is not a list of file names";
        const std::string relativePath = file.get<std::string>();
        std::string text;
        if (!readTextFile(directory + "/" + relativePath, &text)) {
            return prefix + "could not read scene file '" + relativePath + "'";
        }
        const json contents = json::parse(text, nullptr, false);
        const std::optional<json> scenes = contents.is_discarded() ? std::nullopt : scenesOfSceneFile(contents);
        if (!scenes) return prefix + "scene file '" + relativePath + "' holds no scenes";
        for (const auto& scene : *scenes) document["scenes"].push_back(scene);
    }
    return "";
}

}  // namespace

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name) {
    return storyboardWithContentsOfFile(std::string(QB_RESOURCES_DIR) + "/" + name + ".storyboard.json");
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithContentsOfFile(const std::string& path, std::string* error) {
    std::string text;
    if (!readTextFile(path, &text)) {
        const std::string message = "Could not read storyboard " + path;
        NSLog("%@", message);
        if (error) *error = message;
        return nullptr;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const auto suffix = name.find(".storyboard.json"); suffix != std::string::npos) name.resize(suffix);
    const auto slash = path.find_last_of('/');
    return load(text, name, slash == std::string::npos ? "." : path.substr(0, slash), error);
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithJSON(const std::string& text, const std::string& name,
                                                               std::string* error) {
    return load(text, name, QB_RESOURCES_DIR, error);
}

std::shared_ptr<UIStoryboard> UIStoryboard::load(const std::string& text, const std::string& name,
                                                 const std::string& sceneFilesDirectory, std::string* error) {
    json document = json::parse(text, nullptr, false);
    std::string problem = document.is_discarded() ? "Storyboard '" + name + "': not valid JSON"
                                                  : mergeSceneFiles(document, name, sceneFilesDirectory);
    if (problem.empty()) problem = UIStoryboardCheckDocument(document, name);
    if (!problem.empty()) {
        NSLog("%@", problem);
        if (error) *error = problem;
        return nullptr;
    }
    auto storyboard = std::shared_ptr<UIStoryboard>(new UIStoryboard());
    storyboard->name_ = name;
    const json size = document.value("referenceSize", json::array({375, 812}));
    storyboard->referenceSize_ = CGSizeMake(size[0].get<double>(), size[1].get<double>());
    storyboard->initialScene_ = document.at("initialScene").get<std::string>();
    for (const auto& scene : document.at("scenes")) {
        storyboard->scenes_[scene.at("identifier").get<std::string>()] = scene;
    }
    if (error) error->clear();
    return storyboard;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() {
    return instantiateViewControllerWithIdentifier(initialScene_);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    const auto found = scenes_.find(identifier);
    if (found == scenes_.end()) {
        NSLog("Storyboard '%@' has no scene with identifier '%@'", name_, identifier);
        return nullptr;
    }
    const json& scene = found->second;
    auto controller =
        std::dynamic_pointer_cast<UIViewController>(ClassRegistry::shared().instantiate(scene.at("class").get<std::string>()));
    controller->storyboard_ = shared_from_this();
    controller->sceneIdentifier_ = identifier;
    if (scene.contains("title")) controller->setTitle(scene["title"].get<std::string>());
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller)) {
        navigation->setViewControllers(
            {instantiateViewControllerWithIdentifier(scene.at("rootViewController").get<std::string>())}, false);
        if (scene.contains("navigationBarHidden")) navigation->setNavigationBarHidden(scene["navigationBarHidden"].get<bool>());
    }
    return controller;
}

std::shared_ptr<UIView> UIStoryboard::loadViewOfScene(const std::string& sceneIdentifier, UIViewController& owner) {
    const auto found = scenes_.find(sceneIdentifier);
    if (found == scenes_.end() || !found->second.contains("view")) return nullptr;
    return UIStoryboardBuildSceneView(found->second, referenceSize_, owner);
}

std::shared_ptr<UIStoryboardSegue> UIStoryboard::segueWithIdentifier(const std::string& sceneIdentifier,
                                                                     const std::string& identifier,
                                                                     const std::shared_ptr<UIViewController>& source) {
    const auto found = scenes_.find(sceneIdentifier);
    if (found == scenes_.end() || !found->second.contains("segues")) return nullptr;
    for (const auto& segue : found->second["segues"]) {
        if (segue.at("identifier").get<std::string>() != identifier) continue;
        const auto kind = segue.at("kind").get<std::string>() == "push" ? UIStoryboardSegueKind::push
                                                                        : UIStoryboardSegueKind::modal;
        auto destination = instantiateViewControllerWithIdentifier(segue.at("destination").get<std::string>());
        return std::make_shared<UIStoryboardSegue>(identifier, kind, source, std::move(destination));
    }
    return nullptr;
}
