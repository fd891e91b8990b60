#include "platform/uikit/ClassRegistry.h"

#include "platform/uikit/UIResponder.h"

ClassRegistry::ClassRegistry() { registerPlatformClasses(); }

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

const ClassRegistry::ClassInfo* ClassRegistry::classNamed(const std::string& name) const {
    const auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

const ClassRegistry::OutletSetter* ClassRegistry::outlet(const std::string& className,
                                                         const std::string& outletName) const {
    // The depth bound stops a registration that names itself as its own ancestor from looping.
    const ClassInfo* info = classNamed(className);
    for (int depth = 0; info && depth < 64; ++depth, info = classNamed(info->superclassName)) {
        if (const auto found = info->outlets.find(outletName); found != info->outlets.end()) return &found->second;
    }
    return nullptr;
}

const ClassRegistry::ActionMethod* ClassRegistry::action(const std::string& className,
                                                         const std::string& actionName) const {
    const ClassInfo* info = classNamed(className);
    for (int depth = 0; info && depth < 64; ++depth, info = classNamed(info->superclassName)) {
        if (const auto found = info->actions.find(actionName); found != info->actions.end()) return &found->second;
    }
    return nullptr;
}

bool ClassRegistry::isKindOf(const std::string& className, const std::string& baseName) const {
    if (className == baseName) return true;
    const ClassInfo* info = classNamed(className);
    for (int depth = 0; info && depth < 64; ++depth, info = classNamed(info->superclassName)) {
        if (info->name == baseName) return true;
    }
    return false;
}

std::shared_ptr<UIResponder> ClassRegistry::instantiate(const std::string& name) const {
    const ClassInfo* info = classNamed(name);
    return info && info->factory ? info->factory() : nullptr;
}
