#include "platform/uikit/UIPrintInfo.h"

#include <charconv>

namespace {

// A number of an enumeration from the dictionary, or the fallback for anything else.
template <class Enumeration>
Enumeration enumerationValue(const UIPrintInfo::Dictionary& dictionary, const std::string& key, int last,
                             Enumeration fallback) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end()) return fallback;
    int number = -1;
    const auto& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 0 || number > last) return fallback;
    return static_cast<Enumeration>(number);
}

}  // namespace

std::shared_ptr<UIPrintInfo> UIPrintInfo::printInfoWithDictionary(const Dictionary* dictionary) {
    auto info = std::make_shared<UIPrintInfo>();
    if (!dictionary) return info;
    if (const auto name = dictionary->find("jobName"); name != dictionary->end()) info->jobName_ = name->second;
    if (const auto printer = dictionary->find("printerID"); printer != dictionary->end()) {
        info->printerID_ = printer->second;
    }
    info->outputType_ = enumerationValue(*dictionary, "outputType", UIPrintInfoOutputPhotoGrayscale, info->outputType_);
    info->duplex_ = enumerationValue(*dictionary, "duplex", UIPrintInfoDuplexShortEdge, info->duplex_);
    return info;
}

std::map<std::string, std::string> UIPrintInfo::jobOptions(UIPrintInfoDuplex duplex) const {
    std::map<std::string, std::string> options;
    const bool grayscale = outputType_ == UIPrintInfoOutputGrayscale || outputType_ == UIPrintInfoOutputPhotoGrayscale;
    const bool photo = outputType_ == UIPrintInfoOutputPhoto || outputType_ == UIPrintInfoOutputPhotoGrayscale;
    options["print-color-mode"] = grayscale ? "monochrome" : "color";
    // IPP's print-quality: 4 is normal, 5 high.
    options["print-quality"] = photo ? "5" : "4";
    switch (duplex) {
        case UIPrintInfoDuplexNone: options["sides"] = "one-sided"; break;
        case UIPrintInfoDuplexLongEdge: options["sides"] = "two-sided-long-edge"; break;
        case UIPrintInfoDuplexShortEdge: options["sides"] = "two-sided-short-edge"; break;
    }
    return options;
}
