#include "platform/services/NSUserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/JSONText.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/services/private/PrivateStorage.h"

namespace {

// More damaged copies than this within one second means something else is wrong with the folder.
constexpr int kMostDamagedCopies = 100;

// "20261214-093015", in local time, for the names of damaged copies.
std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string settingsPathInContainer() {
    return stringByAppendingPathComponent(NSHomeDirectory(), "Library/Preferences/settings.json");
}

}  // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
    static std::mutex mutex;
    static std::shared_ptr<NSUserDefaults> current;
    const std::string path = settingsPathInContainer();
    std::lock_guard lock(mutex);
    if (!current || current->path() != path) current = std::make_shared<NSUserDefaults>(path);
    return current;
}

NSUserDefaults::NSUserDefaults(std::string path) : path_(std::move(path)) { load(); }

void NSUserDefaults::load() {
    const std::optional<NSData> data = readPrivateFile(path_);
    if (!data) {
        // lstat, not access: a link that leads nowhere readable, or a FIFO, is still somebody's file.
        struct stat status {};
        if (::lstat(path_.c_str(), &status) == 0) {
            fileState_ = FileState::unreadable;
            NSLog("The settings file \"%s\" cannot be read; starting with empty settings, and changes will not "
                  "be saved over it",
                  path_);
        }
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(data->bytes()), data->length());
    // The parser takes a NUL for the end of the text and would quietly drop whatever follows it, so
    // a file holding one is damaged like any other that is not one whole object.
    nlohmann::json parsed;
    if (text.find('\0') == std::string_view::npos) parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        fileState_ = FileState::damaged;
        NSLog("The settings file \"%s\" is damaged; starting with empty settings", path_);
        return;
    }
    values_ = std::move(parsed);
}

std::optional<PayloadValue> NSUserDefaults::objectForKey(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return PayloadValue::fromJSON(JSONTextReplacingBadUTF8(*found));
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    const std::optional<PayloadValue> value = objectForKey(key);
    if (!value || !(value->isString() || value->isNumber())) return std::nullopt;
    return value->stringValue();
}

long long NSUserDefaults::integerForKey(const std::string& key) const {
    const std::optional<PayloadValue> value = objectForKey(key);
    if (!value) return 0;
    if (!value->isString()) return value->integerValue();
    const std::string text = value->stringValue();
    long long number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    const std::optional<PayloadValue> value = objectForKey(key);
    if (!value) return 0;
    if (!value->isString()) return value->doubleValue();
    const std::string text = value->stringValue();
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    const std::optional<PayloadValue> value = objectForKey(key);
    if (!value) return false;
    if (!value->isString()) return value->boolValue();
    const std::string text = value->stringValue();
    return text == "YES" || text == "yes" || text == "true" || integerForKey(key) != 0;
}

void NSUserDefaults::setObject(std::string_view value, const std::string& key) { set(key, std::string(value)); }
void NSUserDefaults::setInteger(long long value, const std::string& key) { set(key, value); }
void NSUserDefaults::setDouble(double value, const std::string& key) { set(key, value); }
void NSUserDefaults::setBool(bool value, const std::string& key) { set(key, value); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    if (values_.erase(key) > 0) save();
}

void NSUserDefaults::set(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
    save();
}

void NSUserDefaults::save() {
    if (fileState_ == FileState::unreadable) return;
    if (fileState_ == FileState::damaged && !moveDamagedFileAside()) return;
    const std::string text = JSONTextReplacingBadUTF8(values_, 2) + "\n";
    std::shared_ptr<NSError> error;
    const bool saved = writePrivateFile(path_, NSData(text.data(), text.size()), &error);
    if (!saved && !saveFailureReported_) NSLog("Could not save the settings: %@", error);
    saveFailureReported_ = !saved;
}

bool NSUserDefaults::moveDamagedFileAside() {
    const std::string stem = path_.ends_with(".json") ? path_.substr(0, path_.size() - 5) : path_;
    const std::string dated = stem + "-damaged-" + localTimestamp();
    int result = EEXIST;
    for (int attempt = 1; result == EEXIST && attempt <= kMostDamagedCopies; ++attempt) {
        const std::string name = dated + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".json";
        result = renameWithoutReplacing(path_, name);
        if (result == 0) NSLog("The damaged settings file was kept as \"%s\"", name);
    }
    if (result == ENOENT) result = 0;
    if (result != 0) {
        NSLog("The damaged settings file \"%s\" could not be moved aside (%s); changes will not be saved over it",
              path_, std::system_category().message(result));
        fileState_ = FileState::unreadable;
        return false;
    }
    fileState_ = FileState::usable;
    return true;
}
