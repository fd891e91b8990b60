#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// One value of a notification's user information, as it arrives in JSON: a number that knows
// whether it was written as an integer, a floating-point number or a boolean; a string; an array;
// a dictionary with string keys; or null.
class PayloadValue {
public:
    enum class Kind { null, integer, floating, boolean, string, array, dictionary };
    using Array = std::vector<PayloadValue>;
    // Entries in key order; each key appears once.
    using Dictionary = std::vector<std::pair<std::string, PayloadValue>>;

    // The null value.
    PayloadValue() = default;

    // Parses JSON text. Malformed text, and nesting deeper than any notification needs, give
    // nothing and a message in `error` (when given). An integer beyond 64-bit range becomes a
    // floating-point number.
    static std::optional<PayloadValue> fromJSON(std::string_view text, std::string* error = nullptr);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isNumber() const;
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isDictionary() const { return kind() == Kind::dictionary; }

    // Numbers convert between their kinds as the platform's numbers do (a floating-point value is
    // truncated, and clamped to the integer range; true is 1). Other values answer 0 or false.
    long long integerValue() const;
    double doubleValue() const;
    bool boolValue() const;
    // A string's text, or a number's decimal form; empty for anything else.
    std::string stringValue() const;

    // Elements of an array or entries of a dictionary; 0 for anything else.
    size_t count() const;
    // nullptr when this is not an array or the index is past the end.
    const PayloadValue* objectAtIndex(size_t index) const;
    // nullptr when this is not a dictionary or has no such key.
    const PayloadValue* objectForKey(std::string_view key) const;
    std::vector<std::string> allKeys() const;

    // The platform's property-list style: {\n    badge = 3;\n    title = "Hello there";\n}.
    std::string description() const;

private:
    friend class PayloadValueBuilder;
    using Storage = std::variant<std::monostate, long long, double, bool, std::string, Array, Dictionary>;
    explicit PayloadValue(Storage value) : value_(std::move(value)) {}

    Storage value_;
};
