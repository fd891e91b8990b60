#include "platform/uikit/private/UIStoryboardChecker.h"

#include <set>

#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/private/UIStoryboardAttributes.h"
#include "platform/uikit/UIStoryboardSceneBuilder.h"

using nlohmann::json;

namespace {

const std::set<std::string> sceneKeys = {"identifier", "class", "title", "view", "constraints", "outlets", "segues"};
const std::set<std::string> navigationKeys = {"identifier", "class", "title", "rootViewController", "navigationBarHidden"};
const std::set<std::string> viewStructureKeys = {"id",      "class",      "subviews",       "outlets",
                                                 "actions", "prototypes", "reuseIdentifier"};
const std::set<std::string> constraintKeys = {"id",         "identifier", "first",    "firstAttribute", "relation",
                                              "second",     "secondAttribute", "multiplier", "constant", "priority"};

bool isString(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }

// A name as messages quote it: 'name', or the JSON text of a value that is not a string.
std::string quoted(const json& value) { return value.is_string() ? "'" + value.get<std::string>() + "'" : value.dump(); }

// Walks one scene. Each check returns false after recording the first problem.
class SceneChecker {
public:
    SceneChecker(std::string prefix, const std::string& sceneClass) : prefix_(std::move(prefix)), sceneClass_(sceneClass) {}

    const std::string& problem() const { return problem_; }

    bool checkScene(const json& scene) {
        for (const auto& [key, value] : scene.items()) {
            if (!sceneKeys.count(key)) return fail("unknown key '" + key + "'");
        }
        if (scene.contains("title") && !scene["title"].is_string()) return fail("the title is not a string");
        if (scene.contains("view") && !checkView(scene["view"])) return false;
        if (scene.contains("constraints") && !checkConstraints(scene["constraints"])) return false;
        if (scene.contains("outlets") && !checkOutlets(scene["outlets"], sceneClass_)) return false;
        for (const auto& [owner, outlets] : viewOutlets_) {
            if (!checkOutlets(*outlets, owner)) return false;
        }
        return true;
    }

    bool checkSegues(const json& segues, const std::set<std::string>& scenes) {
        if (!segues.is_array()) return fail("'segues' is not a list");
        for (const auto& segue : segues) {
            if (!segue.is_object() || !isString(segue, "identifier") || !isString(segue, "destination")) {
                return fail("a segue needs an identifier and a destination");
            }
            const std::string kind = segue.value("kind", "");
            if (kind != "push" && kind != "modal") {
                return fail("segue '" + segue["identifier"].get<std::string>() + "' has unknown kind '" + kind + "'");
            }
            const std::string destination = segue["destination"].get<std::string>();
            if (!scenes.count(destination)) return fail("unknown segue destination '" + destination + "'");
        }
        return true;
    }

private:
    bool fail(const std::string& message) {
        problem_ = prefix_ + message;
        return false;
    }

    bool checkView(const json& view) {
        const ClassRegistry& registry = ClassRegistry::shared();
        if (!view.is_object() || !isString(view, "class")) return fail("a view without a class");
        const std::string className = view["class"].get<std::string>();
        if (!registry.classNamed(className)) return fail("unknown class '" + className + "'");
        if (!registry.isKindOf(className, "UIView")) return fail("class '" + className + "' is not a view");
        if (view.contains("id")) {
            if (!view["id"].is_string() || !ids_.insert(view["id"].get<std::string>()).second) {
                return fail("view id " + quoted(view["id"]) + " is not a unique string");
            }
            viewIds_.insert(view["id"].get<std::string>());
        }
        for (const auto& [key, value] : view.items()) {
            if (viewStructureKeys.count(key)) continue;
            const UIStoryboardAttribute* attribute = UIStoryboardFindAttribute(className, key);
            if (!attribute) return fail("unknown attribute '" + key + "' for class '" + className + "'");
            if (const std::string expected = UIStoryboardCheckAttributeValue(*attribute, value); !expected.empty()) {
                return fail("attribute '" + key + "' of a " + className + " must be " + expected);
            }
        }
        if (view.contains("actions") && !checkActions(view["actions"], className)) return false;
        if (view.contains("outlets")) viewOutlets_.emplace_back(className, &view["outlets"]);
        if (view.contains("prototypes")) {
            if (!registry.isKindOf(className, "UICollectionView")) return fail("a " + className + " has no prototype cells");
            if (!view["prototypes"].is_array()) return fail("'prototypes' is not a list");
            for (const auto& prototype : view["prototypes"]) {
                if (!isString(prototype, "reuseIdentifier")) return fail("a prototype cell without a reuse identifier");
                if (!checkView(prototype)) return false;
                if (!registry.isKindOf(prototype["class"].get<std::string>(), "UICollectionViewCell")) {
                    return fail("prototype class '" + prototype["class"].get<std::string>() + "' is not a cell");
                }
            }
        }
        if (view.contains("subviews")) {
            if (!view["subviews"].is_array()) return fail("'subviews' is not a list");
            for (const auto& subview : view["subviews"]) {
                if (!checkView(subview)) return false;
            }
        }
        return true;
    }

    bool checkActions(const json& actions, const std::string& className) {
        const ClassRegistry& registry = ClassRegistry::shared();
        if (!registry.isKindOf(className, "UIControl")) return fail("a " + className + " sends no actions");
        if (!actions.is_array()) return fail("'actions' is not a list");
        for (const auto& action : actions) {
            if (!action.is_object() || !isString(action, "event") || !isString(action, "action")) {
                return fail("an action needs an event and an action name");
            }
            const std::string event = action["event"].get<std::string>();
            if (!UIStoryboardControlEventNamed(event)) return fail("unknown control event '" + event + "'");
            const std::string name = action["action"].get<std::string>();
            if (!registry.action(sceneClass_, name)) {
                return fail("unknown action '" + name + "' of class '" + sceneClass_ + "'");
            }
        }
        return true;
    }

    bool checkConstraints(const json& constraints) {
        if (!constraints.is_array()) return fail("'constraints' is not a list");
        for (const auto& constraint : constraints) {
            if (!constraint.is_object()) return fail("a constraint is not an object");
            for (const auto& [key, value] : constraint.items()) {
                if (!constraintKeys.count(key)) return fail("unknown constraint key '" + key + "'");
            }
            if (constraint.contains("id")) {
                if (!constraint["id"].is_string() || !ids_.insert(constraint["id"].get<std::string>()).second) {
                    return fail("constraint id " + quoted(constraint["id"]) + " is not a unique string");
                }
            }
            for (const char* item : {"first", "second"}) {
                if (!constraint.contains(item)) continue;
                if (!constraint[item].is_string() || !viewIds_.count(constraint[item].get<std::string>())) {
                    return fail("a constraint refers to unknown view " + quoted(constraint[item]));
                }
            }
            if (!constraint.contains("first")) return fail("a constraint without a first item");
            for (const char* attribute : {"firstAttribute", "secondAttribute"}) {
                if (!constraint.contains(attribute)) continue;
                if (!constraint[attribute].is_string() ||
                    !UIStoryboardLayoutAttributeNamed(constraint[attribute].get<std::string>())) {
                    return fail("unknown layout attribute " + quoted(constraint[attribute]));
                }
            }
            if (constraint.contains("relation") &&
                (!constraint["relation"].is_string() || !UIStoryboardLayoutRelationNamed(constraint["relation"].get<std::string>()))) {
                return fail("unknown layout relation " + quoted(constraint["relation"]));
            }
            for (const char* number : {"multiplier", "constant", "priority"}) {
                if (constraint.contains(number) && !constraint[number].is_number()) {
                    return fail(std::string("a constraint's ") + number + " is not a number");
                }
            }
        }
        return true;
    }

    bool checkOutlets(const json& outlets, const std::string& ownerClass) {
        if (!outlets.is_object()) return fail("'outlets' is not an object");
        for (const auto& [name, target] : outlets.items()) {
            if (!ClassRegistry::shared().outlet(ownerClass, name)) {
                return fail("unknown outlet '" + name + "' of class '" + ownerClass + "'");
            }
            if (!target.is_string() || !ids_.count(target.get<std::string>())) {
                return fail("outlet '" + name + "' refers to unknown id " + quoted(target));
            }
        }
        return true;
    }

    std::string prefix_;
    std::string sceneClass_;
    std::string problem_;
    std::set<std::string> ids_;
    std::set<std::string> viewIds_;
    std::vector<std::pair<std::string, const json*>> viewOutlets_;
};

}  // namespace

std::string UIStoryboardCheckDocument(const json& document, const std::string& storyboardName) {
    const std::string prefix = "Storyboard '" + storyboardName + "': ";
    if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array()) {
        return prefix + "no list of scenes";
    }
    if (document.contains("referenceSize")) {
        const json& size = document["referenceSize"];
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
            size[0].get<double>() <= 0 || size[1].get<double>() <= 0) {
            return prefix + "the reference size is not [width, height]";
        }
    }

    std::set<std::string> scenes;
    std::set<std::string> navigationScenes;
    for (const auto& scene : document["scenes"]) {
        if (!scene.is_object() || !isString(scene, "identifier")) return prefix + "a scene without an identifier";
        const std::string identifier = scene["identifier"].get<std::string>();
        if (!scenes.insert(identifier).second) return prefix + "two scenes with the identifier '" + identifier + "'";
    }
    const ClassRegistry& registry = ClassRegistry::shared();
    for (const auto& scene : document["scenes"]) {
        const std::string identifier = scene["identifier"].get<std::string>();
        const std::string scenePrefix = prefix.substr(0, prefix.size() - 2) + ", scene '" + identifier + "': ";
        if (!isString(scene, "class")) return scenePrefix + "no class";
        const std::string className = scene["class"].get<std::string>();
        if (!registry.classNamed(className)) return scenePrefix + "unknown class '" + className + "'";
        if (!registry.isKindOf(className, "UIViewController")) {
            return scenePrefix + "class '" + className + "' is not a view controller";
        }
        if (registry.isKindOf(className, "UINavigationController")) {
            for (const auto& [key, value] : scene.items()) {
                if (!navigationKeys.count(key)) return scenePrefix + "unknown key '" + key + "'";
            }
            if (!isString(scene, "rootViewController") || !scenes.count(scene["rootViewController"].get<std::string>())) {
                return scenePrefix + "unknown root view controller " + quoted(scene.value("rootViewController", json()));
            }
            if (scene.contains("navigationBarHidden") && !scene["navigationBarHidden"].is_boolean()) {
                return scenePrefix + "'navigationBarHidden' is not true or false";
            }
            navigationScenes.insert(identifier);
            continue;
        }
        SceneChecker checker(scenePrefix, className);
        if (!checker.checkScene(scene)) return checker.problem();
        if (scene.contains("segues") && !checker.checkSegues(scene["segues"], scenes)) return checker.problem();
    }
    for (const auto& scene : document["scenes"]) {
        if (navigationScenes.count(scene["identifier"].get<std::string>()) &&
            navigationScenes.count(scene["rootViewController"].get<std::string>())) {
            return prefix + "navigation scene '" + scene["identifier"].get<std::string>() +
                   "' has another navigation scene as its root";
        }
    }
    if (!isString(document, "initialScene") || !scenes.count(document["initialScene"].get<std::string>())) {
        return prefix + "unknown initial scene " + quoted(document.value("initialScene", json()));
    }
    return "";
}
