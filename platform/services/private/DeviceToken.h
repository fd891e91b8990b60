#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"

class NSError;

// The device token that registration for remote notifications hands to the application: 32 random
// bytes made once per container and kept in a 0600 file, so the application sees the same token
// on every launch. The token is a secret of the device and is never written to the log.

inline constexpr size_t kDeviceTokenLength = 32;

// NSHomeDirectory()/Library/Push/device-token.
std::string defaultDeviceTokenPath();

// The token stored at `path`, or a fresh one stored there now (also when the stored one is
// damaged). Nothing, with the reason in `error`, when no token can be made or kept.
std::optional<NSData> loadOrCreateDeviceToken(const std::string& path, std::shared_ptr<NSError>* error);
