#include "platform/services/AnalyticsClient.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/JSONText.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/private/PrivateStorage.h"

namespace {

constexpr const char* kLaunches = "launches";
constexpr const char* kScreenViews = "screenViews";

long long countAt(const nlohmann::json& object, const std::string& key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<long long>() : 0;
}

}  // namespace

void AnalyticsClient::configure() { sharedInstance()->configureLaunch(); }

void AnalyticsClient::logScreenView(const std::string& screenName) { sharedInstance()->recordScreenView(screenName); }

std::shared_ptr<AnalyticsClient> AnalyticsClient::sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<AnalyticsClient> current;
    const std::string path = stringByAppendingPathComponent(NSHomeDirectory(), "Library/Analytics/analytics.json");
    std::lock_guard lock(mutex);
    if (!current || current->path_ != path) current = std::make_shared<AnalyticsClient>(path);
    return current;
}

AnalyticsClient::AnalyticsClient(std::string path) : path_(std::move(path)) {
    const std::optional<NSData> data = readPrivateFile(path_);
    if (!data) return;
    const auto text = reinterpret_cast<const char*>(data->bytes());
    nlohmann::json parsed = nlohmann::json::parse(text, text + data->length(), nullptr, false);
    if (!parsed.is_object()) {
        NSLog("The analytics counts in \"%s\" are damaged; counting starts again", path_);
        return;
    }
    counts_ = std::move(parsed);
}

void AnalyticsClient::configureLaunch() {
    if (configured_) {
        NSLog("The analytics client is already configured; the second configure call is ignored");
        return;
    }
    configured_ = true;
    counts_[kLaunches] = launchCount() + 1;
    save();
}

void AnalyticsClient::recordScreenView(const std::string& screenName) {
    if (!configured_) return;
    nlohmann::json& views = counts_[kScreenViews];
    if (!views.is_object()) views = nlohmann::json::object();
    views[screenName] = countAt(views, screenName) + 1;
    save();
}

long long AnalyticsClient::launchCount() const { return countAt(counts_, kLaunches); }

long long AnalyticsClient::screenViewCount(const std::string& screenName) const {
    const auto views = counts_.find(kScreenViews);
    return views != counts_.end() && views->is_object() ? countAt(*views, screenName) : 0;
}

void AnalyticsClient::save() {
    const std::string text = JSONTextReplacingBadUTF8(counts_, 2) + "\n";
    std::shared_ptr<NSError> error;
    const bool saved = writePrivateFile(path_, NSData(text.data(), text.size()), &error);
    // Every screen view saves; a folder that refuses them all is one line in the log, not one a view.
    if (!saved && !saveFailureReported_) NSLog("Could not save the analytics counts: %@", error);
    saveFailureReported_ = !saved;
}
