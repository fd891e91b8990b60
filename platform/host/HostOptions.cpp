#include "platform/host/HostOptions.h"

#include "platform/uikit/DeviceProfile.h"

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string* error) {
    HostOptions options;
    const auto fail = [error](std::string message) -> std::optional<HostOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const std::pair<const char*, std::string HostOptions::*> known[] = {
        {"--device", &HostOptions::device},        {"--photos", &HostOptions::photosDirectory},
        {"--album", &HostOptions::albumDirectory}, {"--data", &HostOptions::dataDirectory},
        {"--script", &HostOptions::scriptPath},    {"--push", &HostOptions::pushPath},
    };
    bool onlyData = true;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::string HostOptions::*field = nullptr;
        for (const auto& [optionName, member] : known) {
            if (name == optionName) field = member;
        }
        if (!field) return fail("Unknown option " + argument);
        if (field != &HostOptions::pushPath && field != &HostOptions::dataDirectory) onlyData = false;
        if (equals != std::string::npos) {
            options.*field = argument.substr(equals + 1);
        } else if (index + 1 < arguments.size()) {
            options.*field = arguments[++index];
        } else {
            return fail("The option " + name + " needs a value");
        }
        if ((options.*field).empty()) return fail("The option " + name + " needs a value");
    }
    if (!options.pushPath.empty() && !onlyData) {
        return fail("The option --push FILE goes with nothing but --data DIR");
    }
    if (!DeviceProfile::named(options.device)) {
        return fail("Unknown device profile \"" + options.device + "\" (phone, phone-tall or tablet)");
    }
    return options;
}
