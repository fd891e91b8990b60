#include "platform/uikit/NSAttributedString.h"

#include <glib.h>


#include "platform/foundation/FatalError.h"
#include "platform/foundation/NSLog.h"

namespace {

std::string validUTF8(std::string text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(repaired);
    g_free(repaired);
    return result;
}

// UTF-16 needs two code units for the characters beyond the basic plane, which take four bytes in
// UTF-8; every other character takes one.
size_t utf16Length(const std::string& text) {
    size_t length = 0;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value & 0xC0) != 0x80) length += value >= 0xF0 ? 2 : 1;
    }
    return length;
}

}  // namespace

NSAttributedString::NSAttributedString(std::string string, NSAttributes attributes)
    : string_(validUTF8(std::move(string))), length_(utf16Length(string_)) {
    if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

const NSAttributedString::Run& NSAttributedString::runAt(size_t index) const {
    checkRange({index, 1});
    for (const auto& run : runs_) {
        if (index < run.range.location + run.range.length) return run;
    }
    fatalError("NSAttributedString: the runs do not cover index " + std::to_string(index));
}

NSAttributes NSAttributedString::attributesAtIndex(size_t index) const { return runAt(index).attributes; }

std::optional<NSAttributeValue> NSAttributedString::attribute(const NSAttributedStringKey& name, size_t index) const {
    const auto& attributes = runAt(index).attributes;
    const auto found = attributes.find(name);
    if (found == attributes.end()) return std::nullopt;
    return found->second;
}

void NSAttributedString::checkRange(NSRange range) const {
    if (range.location > length_ || range.length > length_ - range.location) {
        fatalError(NSStringWithFormat("NSAttributedString: range {%zu, %zu} out of bounds; string length %zu",
                                      range.location, range.length, length_));
    }
}

void NSAttributedString::splitAt(size_t location) {
    for (auto run = runs_.begin(); run != runs_.end(); ++run) {
        const size_t end = run->range.location + run->range.length;
        if (run->range.location < location && location < end) {
            Run tail{{location, end - location}, run->attributes};
            run->range.length = location - run->range.location;
            runs_.insert(run + 1, std::move(tail));
            return;
        }
    }
}

std::vector<NSAttributedString::Run*> NSAttributedString::runsCovering(NSRange range) {
    checkRange(range);
    splitAt(range.location);
    splitAt(range.location + range.length);
    std::vector<Run*> covered;
    for (auto& run : runs_) {
        if (run.range.location >= range.location && run.range.location < range.location + range.length) {
            covered.push_back(&run);
        }
    }
    return covered;
}

std::string NSAttributedString::description() const {
    return NSStringWithFormat("<NSAttributedString> \"%s\" (%zu runs)", string_, runs_.size());
}

void NSMutableAttributedString::addAttribute(const NSAttributedStringKey& name, NSAttributeValue value, NSRange range) {
    for (Run* run : runsCovering(range)) run->attributes[name] = value;
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
    for (Run* run : runsCovering(range)) {
        for (const auto& [name, value] : attributes) run->attributes[name] = value;
    }
}

void NSMutableAttributedString::removeAttribute(const NSAttributedStringKey& name, NSRange range) {
    for (Run* run : runsCovering(range)) run->attributes.erase(name);
}
