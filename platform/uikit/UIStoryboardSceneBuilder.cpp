#include "platform/uikit/UIStoryboardSceneBuilder.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UICollectionViewCell.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/private/UIStoryboardAttributes.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

using nlohmann::json;

namespace {

// Outlet names by view, held weakly so that a name never outlives its view or reaches a new view
// that happens to reuse the address.
struct OutletName {
    std::weak_ptr<UIView> view;
    std::string name;
};
std::map<const UIView*, OutletName>& outletNames() {
    static std::map<const UIView*, OutletName> names;
    return names;
}

void rememberOutletName(const std::shared_ptr<UIView>& view, const std::string& name) {
    auto& names = outletNames();
    std::erase_if(names, [](const auto& entry) { return entry.second.view.expired(); });
    names[view.get()] = {view, name};
}

const std::set<std::string> structureKeys = {"id", "class", "subviews", "outlets", "actions", "prototypes", "reuseIdentifier"};

// One build of one scene: the objects by id, and the outlets to connect once they all exist.
class SceneBuild {
public:
    SceneBuild(std::string sceneIdentifier, std::string sceneClass, UIViewController& owner)
        : sceneIdentifier_(std::move(sceneIdentifier)), sceneClass_(std::move(sceneClass)), owner_(owner) {}

    std::shared_ptr<UIView> buildScene(const json& scene, CGSize referenceSize) {
        auto root = buildView(scene.at("view"), CGRectMake(0, 0, referenceSize.width, referenceSize.height));
        if (scene.contains("constraints")) {
            for (const auto& constraint : scene["constraints"]) addConstraint(constraint);
        }
        root->setFrame(UIScreen::mainScreen()->bounds());
        connectViewOutlets();
        if (scene.contains("outlets")) connectOutlets(owner_, sceneClass_, scene["outlets"]);
        return root;
    }

    // One cell made from a prototype: its subviews go into the cell's content view, and its
    // outlets reach views of the same cell.
    std::shared_ptr<UICollectionViewCell> buildCell(const json& prototype) {
        auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(buildView(prototype));
        connectViewOutlets();
        return cell;
    }

private:
    // The frame comes first, so that the subviews are added to a view of its final size.
    std::shared_ptr<UIView> buildView(const json& node, CGRect frame = CGRectZero) {
        const std::string className = node.at("class").get<std::string>();
        auto view = std::dynamic_pointer_cast<UIView>(ClassRegistry::shared().instantiate(className));
        view->setFrame(frame);
        if (node.contains("frame")) UIStoryboardFindAttribute(className, "frame")->apply(*view, node["frame"]);
        for (const auto& [key, value] : node.items()) {
            if (structureKeys.count(key) || key == "frame") continue;
            UIStoryboardFindAttribute(className, key)->apply(*view, value);
        }
        if (node.contains("id")) objects_[node["id"].get<std::string>()] = view;
        if (node.contains("subviews")) {
            const auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(view);
            const auto parent = cell ? cell->contentView() : view;
            for (const auto& subview : node["subviews"]) parent->addSubview(buildView(subview));
        }
        if (node.contains("prototypes")) {
            if (auto collection = std::dynamic_pointer_cast<UICollectionView>(view)) registerPrototypes(*collection, node["prototypes"]);
        }
        if (node.contains("actions")) {
            if (auto control = std::dynamic_pointer_cast<UIControl>(view)) connectActions(*control, node["actions"]);
        }
        if (node.contains("outlets")) viewOutlets_.push_back({view, className, &node["outlets"]});
        return view;
    }

    void registerPrototypes(UICollectionView& collection, const json& prototypes) {
        const std::weak_ptr<UIViewController> owner = owner_.shared_from_this();
        for (const auto& prototype : prototypes) {
            collection.registerCellFactory(
                prototype.at("reuseIdentifier").get<std::string>(),
                [prototype, owner, sceneIdentifier = sceneIdentifier_, sceneClass = sceneClass_] {
                    // A cell outliving its screen has nobody to send actions to; it is made bare.
                    const auto alive = owner.lock();
                    if (!alive) return std::make_shared<UICollectionViewCell>();
                    return SceneBuild(sceneIdentifier, sceneClass, *alive).buildCell(prototype);
                });
        }
    }

    void connectViewOutlets() {
        for (const auto& outlets : viewOutlets_) connectOutlets(*outlets.view, outlets.className, *outlets.names);
    }

    void connectActions(UIControl& control, const json& actions) {
        const std::shared_ptr<UIResponder> target = owner_.UIResponder::shared_from_this();
        for (const auto& action : actions) {
            const std::string name = action.at("action").get<std::string>();
            const ClassRegistry::ActionMethod method = *ClassRegistry::shared().action(sceneClass_, name);
            UIControl::Action entry;
            entry.target = target;
            entry.targetAddress = dynamic_cast<const void*>(&owner_);
            entry.action = name;
            entry.perform = [method](const std::shared_ptr<void>& object, const std::shared_ptr<UIControl>& sender) {
                method(*static_cast<UIResponder*>(object.get()), sender);
            };
            control.addTargetAction(std::move(entry), *UIStoryboardControlEventNamed(action.at("event").get<std::string>()));
        }
    }

    void addConstraint(const json& node) {
        const auto item = [&](const char* key) {
            return node.contains(key) ? std::get<std::shared_ptr<UIView>>(objects_.at(node[key].get<std::string>()))
                                      : nullptr;
        };
        const auto attribute = [&](const char* key) {
            return node.contains(key) ? *UIStoryboardLayoutAttributeNamed(node[key].get<std::string>())
                                      : NSLayoutAttributeNotAnAttribute;
        };
        auto constraint = NSLayoutConstraint::constraintWithItem(
            item("first"), attribute("firstAttribute"), *UIStoryboardLayoutRelationNamed(node.value("relation", "equal")),
            item("second"), attribute("secondAttribute"), node.value("multiplier", 1.0), node.value("constant", 0.0));
        if (node.contains("identifier")) constraint->setIdentifier(node["identifier"].get<std::string>());
        if (node.contains("priority")) constraint->setPriority(node["priority"].get<float>());
        constraint->setActive(true);
        if (node.contains("id")) objects_[node["id"].get<std::string>()] = constraint;
    }

    void connectOutlets(UIResponder& owner, const std::string& ownerClass, const json& outlets) {
        for (const auto& [name, target] : outlets.items()) {
            const ClassRegistry::OutletSetter* setter = ClassRegistry::shared().outlet(ownerClass, name);
            const auto object = objects_.find(target.get<std::string>());
            if (!setter || object == objects_.end() || !(*setter)(owner, object->second)) {
                NSLog("Storyboard scene '%@': outlet '%@' of %@ cannot hold '%@'", sceneIdentifier_, name, ownerClass,
                      target.get<std::string>());
            } else if (const auto* view = std::get_if<std::shared_ptr<UIView>>(&object->second)) {
                rememberOutletName(*view, name);
            }
        }
    }

    std::string sceneIdentifier_;
    std::string sceneClass_;
    UIViewController& owner_;
    std::map<std::string, ClassRegistryOutletValue> objects_;
    struct ViewOutlets {
        std::shared_ptr<UIView> view;
        std::string className;
        const json* names;
    };
    std::vector<ViewOutlets> viewOutlets_;
};

}  // namespace

std::shared_ptr<UIView> UIStoryboardBuildSceneView(const json& scene, CGSize referenceSize, UIViewController& owner) {
    return SceneBuild(scene.at("identifier").get<std::string>(), scene.at("class").get<std::string>(), owner)
        .buildScene(scene, referenceSize);
}

std::optional<std::string> UIStoryboardOutletNameOfView(const UIView& view) {
    const auto& names = outletNames();
    const auto found = names.find(&view);
    if (found == names.end() || found->second.view.lock().get() != &view) return std::nullopt;
    return found->second.name;
}

std::optional<UIControlEvents> UIStoryboardControlEventNamed(const std::string& name) {
    static const std::map<std::string, UIControlEvents> events = {
        {"touchDown", UIControlEventTouchDown},
        {"touchDownRepeat", UIControlEventTouchDownRepeat},
        {"touchDragInside", UIControlEventTouchDragInside},
        {"touchDragOutside", UIControlEventTouchDragOutside},
        {"touchDragEnter", UIControlEventTouchDragEnter},
        {"touchDragExit", UIControlEventTouchDragExit},
        {"touchUpInside", UIControlEventTouchUpInside},
        {"touchUpOutside", UIControlEventTouchUpOutside},
        {"touchCancel", UIControlEventTouchCancel},
        {"valueChanged", UIControlEventValueChanged},
    };
    const auto found = events.find(name);
    return found == events.end() ? std::nullopt : std::optional(found->second);
}

std::optional<NSLayoutAttribute> UIStoryboardLayoutAttributeNamed(const std::string& name) {
    static const std::map<std::string, NSLayoutAttribute> attributes = {
        {"left", NSLayoutAttributeLeft},         {"right", NSLayoutAttributeRight},
        {"top", NSLayoutAttributeTop},           {"bottom", NSLayoutAttributeBottom},
        {"leading", NSLayoutAttributeLeading},   {"trailing", NSLayoutAttributeTrailing},
        {"width", NSLayoutAttributeWidth},       {"height", NSLayoutAttributeHeight},
        {"centerX", NSLayoutAttributeCenterX},   {"centerY", NSLayoutAttributeCenterY},
    };
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<NSLayoutRelation> UIStoryboardLayoutRelationNamed(const std::string& name) {
    if (name == "equal") return NSLayoutRelationEqual;
    if (name == "lessThanOrEqual") return NSLayoutRelationLessThanOrEqual;
    if (name == "greaterThanOrEqual") return NSLayoutRelationGreaterThanOrEqual;
    return std::nullopt;
}
