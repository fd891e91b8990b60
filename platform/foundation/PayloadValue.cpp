#include "platform/foundation/PayloadValue.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// Deeper nesting than this is refused: no notification needs it, and it would let a hostile
// payload exhaust the stack of the recursive conversion below.
constexpr int kMaxDepth = 64;

std::string shortestDecimal(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Strings made only of these characters print without quotes, as in the platform's descriptions.
bool needsQuotes(std::string_view text) {
    if (text.empty()) return true;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '.' || c == '$' || c == ':' || c == '/' || c == '-';
        if (!plain) return true;
    }
    return false;
}

std::string quotedIfNeeded(std::string_view text) {
    if (!needsQuotes(text)) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Turns a parsed JSON document into payload values; a class so that it may use the private
// constructor.
class PayloadValueBuilder {
public:
    static std::optional<PayloadValue> build(const nlohmann::json& json, int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        using Type = nlohmann::json::value_t;
        switch (json.type()) {
            case Type::boolean:
                return PayloadValue(json.get<bool>());
            case Type::number_integer:
                return PayloadValue(json.get<long long>());
            case Type::number_unsigned: {
                const auto value = json.get<unsigned long long>();
                if (value <= static_cast<unsigned long long>(LLONG_MAX)) {
                    return PayloadValue(static_cast<long long>(value));
                }
                return PayloadValue(static_cast<double>(value));
            }
            case Type::number_float:
                return PayloadValue(json.get<double>());
            case Type::string:
                return PayloadValue(json.get<std::string>());
            case Type::array: {
                PayloadValue::Array elements;
                elements.reserve(json.size());
                for (const nlohmann::json& element : json) {
                    std::optional<PayloadValue> value = build(element, depth + 1);
                    if (!value) return std::nullopt;
                    elements.push_back(std::move(*value));
                }
                return PayloadValue(std::move(elements));
            }
            case Type::object: {
                PayloadValue::Dictionary entries;
                entries.reserve(json.size());
                for (const auto& [key, element] : json.items()) {
                    std::optional<PayloadValue> value = build(element, depth + 1);
                    if (!value) return std::nullopt;
                    entries.emplace_back(key, std::move(*value));
                }
                return PayloadValue(std::move(entries));
            }
            default:
                return PayloadValue();
        }
    }
};

std::optional<PayloadValue> PayloadValue::fromJSON(std::string_view text, std::string* error) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& failure) {
        // The library's messages start with an internal tag such as "[json.exception.parse_error.101]".
        const std::string_view message = failure.what();
        const size_t tagEnd = message.find("] ");
        if (error) *error = std::string(tagEnd == std::string_view::npos ? message : message.substr(tagEnd + 2));
        return std::nullopt;
    }
    std::optional<PayloadValue> value = PayloadValueBuilder::build(json, 0);
    if (!value && error) *error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    return value;
}

bool PayloadValue::isNumber() const {
    const Kind k = kind();
    return k == Kind::integer || k == Kind::floating || k == Kind::boolean;
}

long long PayloadValue::integerValue() const {
    switch (kind()) {
        case Kind::integer:
            return std::get<long long>(value_);
        case Kind::boolean:
            return std::get<bool>(value_) ? 1 : 0;
        case Kind::floating: {
            // Casting a double outside the integer range is undefined, so clamp first; 2^63 itself
            // is the first double past LLONG_MAX.
            const double value = std::get<double>(value_);
            if (value >= 9223372036854775808.0) return LLONG_MAX;
            if (value <= -9223372036854775808.0) return LLONG_MIN;
            return static_cast<long long>(value);
        }
        default:
            return 0;
    }
}

double PayloadValue::doubleValue() const {
    switch (kind()) {
        case Kind::floating:
            return std::get<double>(value_);
        case Kind::integer:
            return static_cast<double>(std::get<long long>(value_));
        case Kind::boolean:
            return std::get<bool>(value_) ? 1 : 0;
        default:
            return 0;
    }
}

bool PayloadValue::boolValue() const {
    if (kind() == Kind::floating) return std::get<double>(value_) != 0;
    return integerValue() != 0;
}

std::string PayloadValue::stringValue() const {
    switch (kind()) {
        case Kind::string:
            return std::get<std::string>(value_);
        case Kind::integer:
        case Kind::boolean:
            return std::to_string(integerValue());
        case Kind::floating:
            return shortestDecimal(std::get<double>(value_));
        default:
            return {};
    }
}

size_t PayloadValue::count() const {
    if (isArray()) return std::get<Array>(value_).size();
    if (isDictionary()) return std::get<Dictionary>(value_).size();
    return 0;
}

const PayloadValue* PayloadValue::objectAtIndex(size_t index) const {
    if (!isArray()) return nullptr;
    const Array& elements = std::get<Array>(value_);
    return index < elements.size() ? &elements[index] : nullptr;
}

const PayloadValue* PayloadValue::objectForKey(std::string_view key) const {
    if (!isDictionary()) return nullptr;
    for (const auto& [entryKey, value] : std::get<Dictionary>(value_)) {
        if (entryKey == key) return &value;
    }
    return nullptr;
}

std::vector<std::string> PayloadValue::allKeys() const {
    std::vector<std::string> keys;
    if (!isDictionary()) return keys;
    for (const auto& entry : std::get<Dictionary>(value_)) keys.push_back(entry.first);
    return keys;
}

std::string PayloadValue::description() const {
    // Nested containers are indented four spaces per level; a helper carries the level.
    struct Printer {
        static std::string print(const PayloadValue& value, const std::string& indent) {
            const std::string inner = indent + "    ";
            switch (value.kind()) {
                case Kind::null:
                    // Inside a collection the platform quotes it, like any text with punctuation.
                    return quotedIfNeeded("<null>");
                case Kind::string:
                    return quotedIfNeeded(std::get<std::string>(value.value_));
                case Kind::array: {
                    const Array& elements = std::get<Array>(value.value_);
                    std::string out = "(\n";
                    for (size_t i = 0; i < elements.size(); ++i) {
                        out += inner + print(elements[i], inner) + (i + 1 < elements.size() ? ",\n" : "\n");
                    }
                    return out + indent + ")";
                }
                case Kind::dictionary: {
                    std::string out = "{\n";
                    for (const auto& [key, element] : std::get<Dictionary>(value.value_)) {
                        out += inner + quotedIfNeeded(key) + " = " + print(element, inner) + ";\n";
                    }
                    return out + indent + "}";
                }
                default:
                    return value.stringValue();
            }
        }
    };
    return isNull() ? "<null>" : Printer::print(*this, "");
}
