#pragma once

#include <string>

#include "platform/host/HostOptions.h"

// `quillabrontexa --script FILE`: runs the application headless (HeadlessHost) and executes the
// script's steps in order (see AutomationScript.h and the README). Answers 0 when every
// step ran; otherwise logs one line naming the script, the line and the reason, stops there and
// answers 1. A script that cannot be read or does not parse runs no step at all.
int runAutomationScript(const std::string& path, const HostOptions& options);
