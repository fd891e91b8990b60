#pragma once

#include <concepts>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The platform's log: one line on stderr, "YYYY-MM-DD HH:MM:SS.mmm quillabrontexa[pid] message".
//
// The format is printf's, plus %@ for an object: the argument's description() (or "(null)" for an
// empty pointer). Each conversion takes its argument with its real C++ type, so a mismatched format
// prints something odd instead of reading the wrong bytes off the stack; a * width or precision
// takes its number from the arguments in the same way, before the conversion's own.
//
// Messages often carry text from outside (file names, script lines, payloads), so every control
// character and every byte that is not UTF-8 is written escaped: a crafted name can neither forge
// a second log line, nor send the terminal an escape sequence, nor turn the rest of a line around.

void NSLogWriteLine(std::string_view message);

// Writes the line to stderr even while a capture is active: the last words of a program that is
// stopping (fatalError), which no capture would live to hand on.
void NSLogWriteLineToStderr(std::string_view message);

// The text with its control characters spelled out: \n, \r and \t, \xHH for the other C0 codes,
// DEL and every byte that is not part of well-formed UTF-8, \uHHHH for the C1 codes (U+0080 to
// U+009F), the bidirectional marks, embeddings, overrides and isolates (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) and the line and paragraph separators. Everything else,
// other UTF-8 included, is left as it is. For anything that prints outside text to a terminal.
std::string stringByEscapingControlCharacters(std::string_view text);

// While one of these lives, log lines are kept in it instead of going to stderr; tests read them.
class NSLogCapture {
public:
    NSLogCapture();
    ~NSLogCapture();
    NSLogCapture(const NSLogCapture&) = delete;
    NSLogCapture& operator=(const NSLogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    friend void NSLogWriteLine(std::string_view message);
    std::vector<std::string> lines_;
    NSLogCapture* previous_;
};

namespace nslog_detail {

template <typename T>
concept Describable = requires(const T& value) {
    { value.description() } -> std::convertible_to<std::string>;
};

template <typename T>
std::string describe(const T& value) {
    if constexpr (Describable<T>) {
        return value.description();
    } else if constexpr (requires { value.get(); *value; }) {
        if (!value) return "(null)";
        return describe(*value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else {
        static_assert(Describable<T>, "%@ needs an argument with description()");
        return {};
    }
}

// Formats one printf conversion (flags, width, precision and the conversion letter; length
// modifiers have been dropped, and a * has been replaced by its number) with the argument's own type.
template <typename T>
std::string formatOne(const std::string& conversion, const T& value) {
    const char letter = conversion.back();
    if (letter == '@') return describe(value);
    std::string body = conversion.substr(0, conversion.size() - 1);
    char buffer[512];
    if constexpr (std::is_floating_point_v<T>) {
        if (letter == 'f' || letter == 'F' || letter == 'e' || letter == 'E' || letter == 'g' || letter == 'G' ||
            letter == 'a' || letter == 'A') {
            std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<double>(value));
            return buffer;
        }
        return describe(value);
    } else if constexpr (std::is_integral_v<T>) {
        if (letter == 'f' || letter == 'F' || letter == 'e' || letter == 'g') {
            std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<double>(value));
        } else if (letter == 'c') {
            std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<int>(value));
        } else if (letter == 'u' || letter == 'x' || letter == 'X' || letter == 'o') {
            std::snprintf(buffer, sizeof buffer, (body + "ll" + letter).c_str(), static_cast<unsigned long long>(value));
        } else {
            std::snprintf(buffer, sizeof buffer, (body + "lld").c_str(), static_cast<long long>(value));
        }
        return buffer;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        const std::string text{std::string_view(value)};
        // A plain %s keeps the whole text, an embedded NUL and what follows it included.
        if (body == "%") return text;
        std::snprintf(buffer, sizeof buffer, (body + "s").c_str(), text.c_str());
        return buffer;
    } else {
        return describe(value);
    }
}

// Splits the format at its conversions; returns the literal text before the next conversion and
// the conversion itself (empty when the format is used up).
std::string nextConversion(std::string_view& format, std::string& literal);

// Puts the number in place of the conversion's first *, as printf reads it: a negative width is
// the - flag and its size, and a negative precision counts as none. A formatted conversion never
// fills more than its 512-byte buffer, so larger numbers are cut down to that.
void replaceStar(std::string& conversion, long long number);

inline void append(std::string& out, std::string_view& format) {
    std::string literal;
    while (true) {
        const std::string conversion = nextConversion(format, literal);
        out += literal;
        if (conversion.empty()) return;
        out += "(missing)";
    }
}

template <typename First, typename... Rest>
void append(std::string& out, std::string_view& format, const First& first, const Rest&... rest);

// Formats a conversion whose * take the first arguments and whose value comes after them. A *
// whose argument is not a number refuses the conversion, which still takes all its arguments so
// that the ones after it keep their places.
template <typename First, typename... Rest>
void appendConversion(std::string& out, std::string_view& format, std::string conversion, bool refused,
                      const First& first, const Rest&... rest) {
    if (conversion.find('*') == std::string::npos) {
        out += refused ? "(width is not a number)" : formatOne(conversion, first);
        append(out, format, rest...);
    } else if constexpr (sizeof...(Rest) == 0) {
        out += "(missing)";
        append(out, format);
    } else {
        if constexpr (std::is_integral_v<First>) {
            replaceStar(conversion, static_cast<long long>(first));
        } else {
            replaceStar(conversion, 0);
            refused = true;
        }
        appendConversion(out, format, std::move(conversion), refused, rest...);
    }
}

template <typename First, typename... Rest>
void append(std::string& out, std::string_view& format, const First& first, const Rest&... rest) {
    std::string literal;
    std::string conversion = nextConversion(format, literal);
    out += literal;
    if (conversion.empty()) return;
    appendConversion(out, format, std::move(conversion), false, first, rest...);
}

}  // namespace nslog_detail

template <typename... Args>
std::string NSStringWithFormat(std::string_view format, const Args&... args) {
    std::string out;
    nslog_detail::append(out, format, args...);
    return out;
}

template <typename... Args>
void NSLog(std::string_view format, const Args&... args) {
    NSLogWriteLine(NSStringWithFormat(format, args...));
}
