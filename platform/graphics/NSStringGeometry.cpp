#include "platform/graphics/NSStringGeometry.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace {

std::string shortestDecimal(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void skipSpace(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r')) {
        text.remove_prefix(1);
    }
}

bool consume(std::string_view& text, char expected) {
    skipSpace(text);
    if (text.empty() || text.front() != expected) return false;
    text.remove_prefix(1);
    return true;
}

std::optional<double> consumeNumber(std::string_view& text) {
    skipSpace(text);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
    return value;
}

}  // namespace

std::string NSStringFromCGPoint(CGPoint point) {
    return "{" + shortestDecimal(point.x) + ", " + shortestDecimal(point.y) + "}";
}

CGPoint CGPointFromString(std::string_view text) {
    if (!consume(text, '{')) return CGPointZero;
    const std::optional<double> x = consumeNumber(text);
    if (!x || !consume(text, ',')) return CGPointZero;
    const std::optional<double> y = consumeNumber(text);
    if (!y || !consume(text, '}')) return CGPointZero;
    skipSpace(text);
    if (!text.empty()) return CGPointZero;
    return {*x, *y};
}
