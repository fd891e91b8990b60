#include "platform/foundation/JSONText.h"

std::string JSONTextReplacingBadUTF8(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
