#include "platform/services/CupsPrinting.h"

#include <cups/cups.h>

#include <memory>

#include "platform/foundation/Dispatch.h"

namespace {

constexpr PrintMediaSize a4{595.2755905511812, 841.8897637795276};

struct DestinationsRelease {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

// The options of a CUPS destination or job, freed with it.
class CupsOptions {
public:
    CupsOptions() = default;
    ~CupsOptions() { cupsFreeOptions(count_, options_); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;

    void add(const std::string& name, const std::string& value) {
        count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::string optionOf(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

std::string lastError(const char* fallback) {
    const char* text = cupsLastErrorString();
    return text && *text ? text : fallback;
}

}  // namespace

std::vector<PrintDestination> CupsPrinting::destinations() {
    cups_dest_t* list = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
    const std::unique_ptr<cups_dest_t, DestinationsRelease> owner(list, DestinationsRelease{count});
    std::vector<PrintDestination> found;
    for (int index = 0; index < count; ++index) {
        const cups_dest_t& dest = list[index];
        // An instance is a set of saved options for a printer, not another printer.
        if (dest.instance) continue;
        std::string media = optionOf(dest, "media");
        if (media.empty()) media = optionOf(dest, "media-default");
        found.push_back({dest.name, dest.is_default != 0, media});
    }
    return found;
}

PrintMediaSize CupsPrinting::mediaSize(const std::string& media) {
    if (media.empty()) return a4;
    const pwg_media_t* size = pwgMediaForPWG(media.c_str());
    if (!size) size = pwgMediaForLegacy(media.c_str());
    if (!size) size = pwgMediaForPPD(media.c_str());
    if (!size || size->width <= 0 || size->length <= 0) return a4;
    // PWG sizes are in hundredths of a millimetre.
    constexpr double pointsPerHundredthMillimetre = 72.0 / 2540.0;
    return {size->width * pointsPerHundredthMillimetre, size->length * pointsPerHundredthMillimetre};
}

PrintResult CupsPrinting::print(const PrintRequest& request) {
    CupsOptions options;
    options.add("copies", std::to_string(request.copies));
    for (const auto& [name, value] : request.options) options.add(name, value);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, request.destination.c_str(), request.documentPath.c_str(),
                                   request.jobTitle.c_str(), options.count(), options.options());
    if (job <= 0) return {false, 0, lastError("The printer did not accept the job.")};
    return {true, job, ""};
}

void CupsPrinting::printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) {
    dispatch_async(dispatch_get_global_queue(0, 0), [request, completion = std::move(completion)] {
        const PrintResult result = print(request);
        dispatch_async(dispatch_get_main_queue(), [completion, result] {
            if (completion) completion(result);
        });
    });
}
