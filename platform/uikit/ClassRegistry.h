#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

class NSLayoutConstraint;
class UIResponder;
class UIView;

// What a storyboard outlet points at: a view of the scene or one of its constraints.
using ClassRegistryOutletValue = std::variant<std::shared_ptr<UIView>, std::shared_ptr<NSLayoutConstraint>>;

// The one place where names reach code. A class that the storyboard creates, or whose outlets and
// actions it connects, registers its name, a factory, its outlets (name -> setter) and its actions
// (name -> member function taking the sender) once, usually with a static object in its .cpp:
//
//   const auto registration = ClassRegistry::shared().registerClass<ShareViewController>("ShareViewController")
//       .outlet("finalImageView", &ShareViewController::setFinalImageView)
//       .action("cancelButton:", &ShareViewController::cancelButton);
//
// A class may name a registered superclass; it then answers to the superclass's outlets and actions
// too. Whether an outlet holds its object weakly or strongly is the class's own business: the
// registry only calls the setter (or stores into the std::weak_ptr / std::shared_ptr member).
//
// A static registration object only runs if the linker keeps its object file, so a library whose
// classes register themselves this way is linked whole into the program.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<UIResponder>()>;
    // Stores the value in the owner's outlet; false when the value is not of the outlet's type.
    using OutletSetter = std::function<bool(UIResponder& owner, const ClassRegistryOutletValue& value)>;
    using ActionMethod = std::function<void(UIResponder& target, const std::shared_ptr<UIResponder>& sender)>;

    struct ClassInfo {
        std::string name;
        std::string superclassName;
        Factory factory;
        std::map<std::string, OutletSetter> outlets;
        std::map<std::string, ActionMethod> actions;
    };

    template <class T>
    class Registration {
    public:
        explicit Registration(ClassInfo& info) : info_(info) {}

        // An outlet set through a setter taking the object (by value or const reference).
        template <class Value>
        Registration& outlet(const std::string& name, void (T::*setter)(std::shared_ptr<Value>)) {
            info_.outlets[name] = makeSetter<Value>([setter](T& owner, std::shared_ptr<Value> value) {
                (owner.*setter)(std::move(value));
            });
            return *this;
        }
        template <class Value>
        Registration& outlet(const std::string& name, void (T::*setter)(const std::shared_ptr<Value>&)) {
            info_.outlets[name] = makeSetter<Value>([setter](T& owner, std::shared_ptr<Value> value) {
                (owner.*setter)(value);
            });
            return *this;
        }
        // An outlet stored straight into a weak or a strong member.
        template <class Value>
        Registration& outlet(const std::string& name, std::weak_ptr<Value> T::*member) {
            info_.outlets[name] = makeSetter<Value>(
                [member](T& owner, std::shared_ptr<Value> value) { owner.*member = value; });
            return *this;
        }
        template <class Value>
        Registration& outlet(const std::string& name, std::shared_ptr<Value> T::*member) {
            info_.outlets[name] = makeSetter<Value>(
                [member](T& owner, std::shared_ptr<Value> value) { owner.*member = std::move(value); });
            return *this;
        }

        // An action: a member function that takes the control that fired. A sender of another
        // type than the one the method declares arrives as nullptr, as a nil sender would.
        template <class Sender>
        Registration& action(const std::string& name, void (T::*method)(const std::shared_ptr<Sender>&)) {
            info_.actions[name] = [method](UIResponder& target, const std::shared_ptr<UIResponder>& sender) {
                (static_cast<T&>(target).*method)(std::dynamic_pointer_cast<Sender>(sender));
            };
            return *this;
        }

    private:
        template <class Value, class Store>
        static OutletSetter makeSetter(Store store) {
            return [store](UIResponder& owner, const ClassRegistryOutletValue& value) {
                std::shared_ptr<Value> typed;
                if constexpr (std::is_base_of_v<UIView, Value>) {
                    const auto* view = std::get_if<std::shared_ptr<UIView>>(&value);
                    if (!view) return false;
                    typed = std::dynamic_pointer_cast<Value>(*view);
                } else {
                    const auto* constraint = std::get_if<std::shared_ptr<NSLayoutConstraint>>(&value);
                    if (!constraint) return false;
                    typed = *constraint;
                }
                if (!typed) return false;
                store(static_cast<T&>(owner), std::move(typed));
                return true;
            };
        }

        ClassInfo& info_;
    };

    static ClassRegistry& shared();

    // Registering a name again replaces the earlier entry.
    template <class T>
    Registration<T> registerClass(const std::string& name, const std::string& superclassName = "") {
        ClassInfo& info = classes_[name];
        info = ClassInfo{name, superclassName, [] { return std::make_shared<T>(); }, {}, {}};
        return Registration<T>(info);
    }

    const ClassInfo* classNamed(const std::string& name) const;
    // The class itself answers first, then its superclasses.
    const OutletSetter* outlet(const std::string& className, const std::string& outletName) const;
    const ActionMethod* action(const std::string& className, const std::string& actionName) const;
    // True when className is baseName or registers it, directly or further up, as a superclass.
    bool isKindOf(const std::string& className, const std::string& baseName) const;
    // nullptr for a name that is not registered.
    std::shared_ptr<UIResponder> instantiate(const std::string& name) const;

private:
    ClassRegistry();
    // The platform's own view and controller classes, which storyboards use by name.
    void registerPlatformClasses();

    std::map<std::string, ClassInfo> classes_;
};
