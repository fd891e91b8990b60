#pragma once

#include <optional>
#include <string>

// What the application's resources/Info.json says about a type identifier: the URL scheme of the
// application a declared type belongs to, whether only that application may open it, and the
// content type of the public type it conforms to.
struct DocumentType {
    std::string urlScheme;    // empty for a public type
    bool exclusive = false;
    std::string contentType;  // "image/jpeg"; empty when the type names none
};

// Nothing for a type identifier that Info.json neither declares nor lists as public.
std::optional<DocumentType> documentTypeForIdentifier(const std::string& identifier);
