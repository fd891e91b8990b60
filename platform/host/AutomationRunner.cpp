#include "platform/host/AutomationRunner.h"

#include <optional>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/private/AutomationScript.h"
#include "platform/host/private/AutomationTargetResolver.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/private/ViewTreeDump.h"
#include "platform/uikit/DeviceProfile.h"

namespace {

// Far more steps than any flow needs; the limit keeps a wrong file (a device such as /dev/zero, a
// photo) from filling the memory before parsing can refuse it.
constexpr size_t kLargestScript = 1 << 20;

bool writeSnapshot(HeadlessHost& host, const std::string& path, std::string* error) {
    const CGImageRef screen = host.snapshot();
    const auto png = screen
                         ? UIImagePNGRepresentation(UIImage::imageWithCGImage(screen, DeviceProfile::current().scale))
                         : std::nullopt;
    if (!png) {
        *error = "the screen could not be made into a PNG";
        return false;
    }
    std::shared_ptr<NSError> writeError;
    if (png->writeToFile(path, true, &writeError)) return true;
    *error = writeError ? writeError->localizedDescription() : "the file could not be written";
    return false;
}

bool runStep(HeadlessHost& host, const AutomationStep& step, std::string* error) {
    std::vector<ResolvedAutomationTarget> targets;
    for (const AutomationTarget& target : step.targets) {
        auto resolved = resolveAutomationTarget(host.window(), target, error);
        if (!resolved) return false;
        targets.push_back(std::move(*resolved));
    }
    switch (step.kind) {
    case AutomationStep::Kind::tap:
        host.tap(targets[0].point);
        return true;
    case AutomationStep::Kind::drag:
        host.drag(targets[0].point, targets[1].point, step.dragSteps);
        return true;
    case AutomationStep::Kind::pinch:
        host.pinch(targets[0].point, step.scale);
        return true;
    case AutomationStep::Kind::type:
        return host.typeText(step.argument, error);
    case AutomationStep::Kind::wait:
        host.runFor(step.seconds);
        return true;
    case AutomationStep::Kind::snapshot:
        return writeSnapshot(host, step.argument, error);
    case AutomationStep::Kind::dump:
        return writeViewTreeDump(host.window(), step.argument, error);
    }
    return false;
}

}  // namespace

int runAutomationScript(const std::string& path, const HostOptions& options) {
    const std::optional<NSData> contents = NSData::dataWithContentsOfFile(path, kLargestScript);
    if (!contents) {
        NSLog("Cannot read the script %s", path);
        return 1;
    }
    if (contents->length() > kLargestScript) {
        NSLog("The script %s is larger than %zu bytes, the most a script may hold", path, kLargestScript);
        return 1;
    }
    std::string error;
    const std::string text(contents->vector().begin(), contents->vector().end());
    const auto steps = parseAutomationScript(text, &error);
    if (!steps) {
        NSLog("%s %s", path, error);
        return 1;
    }
    HeadlessHost host(options);
    if (!host.window()) {
        NSLog("%s: the application has no window to run the script on", path);
        return 1;
    }
    for (const AutomationStep& step : *steps) {
        if (!runStep(host, step, &error)) {
            NSLog("%s line %d: %s", path, step.line, error);
            return 1;
        }
    }
    return 0;
}
