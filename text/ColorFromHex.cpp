#include "text/ColorFromHex.h"

#include "platform/foundation/NSScanner.h"

UIColorPtr colorFromHex(std::string_view hex, CGFloat alpha) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    NSScanner scanner{std::string(hex)};
    unsigned long long value = 0;
    if (!scanner.scanHexLongLong(&value)) return UIColor::colorWithRed(0, 0, 0, alpha);
    const auto channel = [value](int shift) { return CGFloat((value >> shift) & 0xff) / 255; };
    return UIColor::colorWithRed(channel(16), channel(8), channel(0), alpha);
}
