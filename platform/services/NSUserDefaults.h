#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/PayloadValue.h"

// The application's settings: strings, numbers and booleans by key, kept as one JSON object in a
// private file of the container. Every change is written at once, atomically, with mode 0600.
//
// A settings file that is not a JSON object is treated as empty, with one log line; before the
// next change is written, the damaged file is moved aside in the same folder under a dated name
// ("settings-damaged-20261214-093015.json"), so the settings it still holds can be recovered. A
// settings file that exists but cannot be read (a read error, a link to something that is not a
// file) may be perfectly good, so it is never written over: changes are kept for this run only,
// with one log line. Settings are used from the main thread.
class NSUserDefaults {
public:
    // The settings of the current container, NSHomeDirectory()/Library/Preferences/settings.json.
    // When the container moves (NSSetHomeDirectory), the next call answers that container's
    // settings.
    static std::shared_ptr<NSUserDefaults> standardUserDefaults();

    // Settings kept in the file at `path`, read now.
    explicit NSUserDefaults(std::string path);

    const std::string& path() const { return path_; }

    // The stored value, or nothing when the key was never set.
    std::optional<PayloadValue> objectForKey(const std::string& key) const;
    // A string as it is and a number in its decimal form; nothing for a missing key or other value.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers and booleans convert as the platform's numbers do, a string is read as a decimal
    // number (or YES/true for a boolean); anything else, or a missing key, answers 0 / false.
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    void setObject(std::string_view value, const std::string& key);
    void setInteger(long long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void removeObjectForKey(const std::string& key);

private:
    void load();
    void set(const std::string& key, nlohmann::json value);
    void save();
    bool moveDamagedFileAside();

    enum class FileState { usable, damaged, unreadable };

    std::string path_;
    FileState fileState_ = FileState::usable;
    // A folder that refuses every change is reported once, not at every change.
    bool saveFailureReported_ = false;
    nlohmann::json values_ = nlohmann::json::object();
};
