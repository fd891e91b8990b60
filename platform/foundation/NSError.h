#pragma once

#include <memory>
#include <string>

// The domain of errors whose code is an errno value.
inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";

// A failure handed back to the caller: a domain, a code within it, and a sentence a person can read.
// Errors are passed around as std::shared_ptr<NSError>, nullptr meaning "no error".
class NSError {
public:
    NSError(std::string domain, long code, std::string localizedDescription);

    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code,
                                                    std::string localizedDescription);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return localizedDescription_; }

    // The form the platform logs: Error Domain=NSPOSIXErrorDomain Code=2 "text".
    std::string description() const;

private:
    std::string domain_;
    long code_;
    std::string localizedDescription_;
};
