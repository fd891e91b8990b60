#pragma once

// Forward declarations of the hosts' types, for headers that only pass them around.

class ApplicationSession;
class HeadlessHost;
class WindowHost;
struct AutomationStep;
struct AutomationTarget;
struct HostOptions;
struct ResolvedAutomationTarget;
struct ViewFacts;
