#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIFont.h"

// A stretch of text, counted in UTF-16 code units as the platform counts the length of a string.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};

inline NSRange NSMakeRange(size_t location, size_t length) { return {location, length}; }

using NSAttributedStringKey = std::string;

inline const NSAttributedStringKey NSFontAttributeName = "NSFont";
inline const NSAttributedStringKey NSForegroundColorAttributeName = "NSColor";
// Points added after each character.
inline const NSAttributedStringKey NSKernAttributeName = "NSKern";
inline const NSAttributedStringKey NSParagraphStyleAttributeName = "NSParagraphStyle";

// A font, a colour, a number (the kern) or a paragraph style.
using NSAttributeValue = std::variant<UIFontPtr, UIColorPtr, CGFloat, NSParagraphStylePtr>;
using NSAttributes = std::map<NSAttributedStringKey, NSAttributeValue>;

// Text with attributes over ranges. Ranges that reach past the end of the text are a programming
// error and abort, as they raise on the platform.
class NSAttributedString {
public:
    // A stretch of the text whose characters all carry the same attributes. The runs of a string
    // follow each other without gaps and cover the whole text.
    struct Run {
        NSRange range;
        NSAttributes attributes;
    };

    NSAttributedString() = default;
    // Broken UTF-8 in string is repaired with replacement characters.
    explicit NSAttributedString(std::string string, NSAttributes attributes = {});

    // The text as UTF-8.
    const std::string& string() const { return string_; }
    // The length in UTF-16 code units.
    size_t length() const { return length_; }

    NSAttributes attributesAtIndex(size_t index) const;
    std::optional<NSAttributeValue> attribute(const NSAttributedStringKey& name, size_t index) const;
    const std::vector<Run>& runs() const { return runs_; }

    std::string description() const;

protected:
    // Splits runs so that range starts and ends on run boundaries, then answers the runs inside it.
    std::vector<Run*> runsCovering(NSRange range);

private:
    const Run& runAt(size_t index) const;
    void checkRange(NSRange range) const;
    void splitAt(size_t location);

    std::string string_;
    size_t length_ = 0;
    std::vector<Run> runs_;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;

    void addAttribute(const NSAttributedStringKey& name, NSAttributeValue value, NSRange range);
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(const NSAttributedStringKey& name, NSRange range);
};

using NSAttributedStringPtr = std::shared_ptr<const NSAttributedString>;
using NSMutableAttributedStringPtr = std::shared_ptr<NSMutableAttributedString>;
