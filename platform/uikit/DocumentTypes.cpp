#include "platform/uikit/DocumentTypes.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSLog.h"

namespace {

const nlohmann::json& information() {
    static const nlohmann::json info = [] {
        std::ifstream file(std::string(QB_RESOURCES_DIR) + "/Info.json");
        nlohmann::json parsed = nlohmann::json::parse(file, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            NSLog("The application's Info.json could not be read; no document types are declared");
            return nlohmann::json::object();
        }
        return parsed;
    }();
    return info;
}

std::string publicContentType(const std::string& identifier) {
    const auto types = information().find("PublicContentTypes");
    if (types == information().end() || !types->is_object()) return {};
    const auto found = types->find(identifier);
    return found != types->end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::optional<DocumentType> documentTypeForIdentifier(const std::string& identifier) {
    if (const std::string contentType = publicContentType(identifier); !contentType.empty()) {
        return DocumentType{{}, false, contentType};
    }
    const auto declarations = information().find("UTImportedTypeDeclarations");
    if (declarations == information().end() || !declarations->is_array()) return std::nullopt;
    for (const auto& declaration : *declarations) {
        if (declaration.value("UTTypeIdentifier", "") != identifier) continue;
        DocumentType type{declaration.value("URLScheme", ""), declaration.value("exclusive", false), {}};
        if (const auto conforms = declaration.find("UTTypeConformsTo"); conforms != declaration.end()) {
            for (const auto& parent : *conforms) {
                if (!parent.is_string()) continue;
                type.contentType = publicContentType(parent.get<std::string>());
                if (!type.contentType.empty()) break;
            }
        }
        return type;
    }
    return std::nullopt;
}
