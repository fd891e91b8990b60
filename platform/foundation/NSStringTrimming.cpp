#include "platform/foundation/NSStringTrimming.h"

#include <glib.h>

namespace {

bool isWhitespaceOrNewline(gunichar character) {
    // GLib leaves out the vertical tab and the next-line character, which the platform's set holds.
    return character == 0x0B || character == 0x85 || g_unichar_isspace(character);
}

}  // namespace

std::string NSStringByTrimmingWhitespaceAndNewlines(const std::string& text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && isWhitespaceOrNewline(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
    while (end > begin) {
        const char* last = g_utf8_find_prev_char(begin, end);
        if (!last || !isWhitespaceOrNewline(g_utf8_get_char(last))) break;
        end = last;
    }
    return std::string(begin, end);
}
