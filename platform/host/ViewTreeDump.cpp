#include "platform/host/private/ViewTreeDump.h"

#include "platform/foundation/JSONText.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/host/private/ViewInspector.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/UIWindow.h"

namespace {

template <class T>
nlohmann::json valueOrNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json dumpView(const UIView& view) {
    const ViewFacts facts = inspectView(view);
    const CGRect frame = facts.frameOnScreen;
    nlohmann::json subviews = nlohmann::json::array();
    for (const auto& subview : view.subviews()) subviews.push_back(dumpView(*subview));
    return {
        {"class", facts.className},
        {"frame", {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height}},
        {"tag", facts.tag},
        {"outlet", facts.outlet.empty() ? nlohmann::json(nullptr) : nlohmann::json(facts.outlet)},
        {"hidden", facts.hidden},
        {"alpha", facts.alpha},
        {"enabled", facts.enabled},
        {"selected", facts.selected},
        {"text", valueOrNull(facts.text)},
        {"image", valueOrNull(facts.imageName)},
        {"actions", facts.actions},
        {"subviews", std::move(subviews)},
    };
}

}  // namespace

nlohmann::json dumpViewTree(const std::shared_ptr<UIWindow>& window) {
    const DeviceProfile& device = DeviceProfile::current();
    return {
        {"screen",
         {{"device", device.name},
          {"width", device.screenSize.width},
          {"height", device.screenSize.height},
          {"scale", device.scale}}},
        {"window", window ? dumpView(*window) : nlohmann::json(nullptr)},
    };
}

bool writeViewTreeDump(const std::shared_ptr<UIWindow>& window, const std::string& path, std::string* error) {
    const std::string text = JSONTextReplacingBadUTF8(dumpViewTree(window), 2) + "\n";
    std::shared_ptr<NSError> writeError;
    if (NSData(text.data(), text.size()).writeToFile(path, true, &writeError)) return true;
    if (error) *error = writeError ? writeError->localizedDescription() : "the file could not be written";
    return false;
}
