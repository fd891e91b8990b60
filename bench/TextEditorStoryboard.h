#pragma once

// The text editor's scene and the share screen it presents, without the home screen's application,
// for the benchmarks that open the editor on its own.
inline constexpr const char* textEditorStoryboardText = R"({
  "referenceSize": [375, 812],
  "initialScene": "TextViewController",
  "sceneFiles": ["scenes/TextViewController.json", "scenes/ShareViewController.json"],
  "scenes": []
})";
