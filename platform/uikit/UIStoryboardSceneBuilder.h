#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIControl.h"

class UIView;
class UIViewController;

// Builds the view tree of a checked storyboard scene for its controller: the views with their
// attributes, the constraints, the outlets (the scene's on the controller, a view's own on that
// view) and the controls' actions, sent to the controller. The root view is laid out at the
// reference size and then resized to the screen.
std::shared_ptr<UIView> UIStoryboardBuildSceneView(const nlohmann::json& scene, CGSize referenceSize,
                                                   UIViewController& owner);

// The outlet name a storyboard connected to the view, for tools that address views by it (the
// automation runner's outlet: targets and its dump); nothing when no outlet holds the view.
std::optional<std::string> UIStoryboardOutletNameOfView(const UIView& view);

// The names the storyboard uses for control events, layout attributes and relations.
std::optional<UIControlEvents> UIStoryboardControlEventNamed(const std::string& name);
std::optional<NSLayoutAttribute> UIStoryboardLayoutAttributeNamed(const std::string& name);
std::optional<NSLayoutRelation> UIStoryboardLayoutRelationNamed(const std::string& name);
