#include "platform/foundation/NSStringCase.h"

#include <glib.h>

namespace {

std::string mapped(const std::string& text, gchar* (*convert)(const gchar*, gssize)) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* converted = convert(text.data(), static_cast<gssize>(text.size()));
    std::string result(converted);
    g_free(converted);
    return result;
}

}  // namespace

std::string NSStringUppercaseString(const std::string& text) { return mapped(text, g_utf8_strup); }

std::string NSStringLowercaseString(const std::string& text) { return mapped(text, g_utf8_strdown); }
