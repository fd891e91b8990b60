#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Checks a whole storyboard document: its shape, and every class, attribute, outlet, action,
// constraint and segue against the class registry and the scene's own views. Answers an empty
// string when the storyboard is sound, otherwise one message naming the storyboard, the scene and
// the name that is wrong, such as
//   Storyboard 'Main', scene 'ShareViewController': unknown outlet 'finalImgView' of class 'ShareViewController'
std::string UIStoryboardCheckDocument(const nlohmann::json& document, const std::string& storyboardName);
