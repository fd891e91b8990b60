#include "platform/foundation/NSData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/NSError.h"

namespace {

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that an error reported by close() (a late write-back failure) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void report(std::shared_ptr<NSError>* error, int code, const std::string& path) {
    if (!error) return;
    *error = NSError::errorWithDomain(NSPOSIXErrorDomain, code,
                                      "Could not write \"" + path + "\": " +
                                          std::system_category().message(code));
}

bool writeDirectly(const std::vector<uint8_t>& bytes, const std::string& path,
                   std::shared_ptr<NSError>* error) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0 || !writeAllBytes(file.get(), bytes.data(), bytes.size()) || !file.close()) {
        report(error, errno, path);
        return false;
    }
    return true;
}

// A new file written atomically is private to the user (mkstemp's 0600); a file that is replaced
// keeps the permissions it had.
bool writeAtomically(const std::vector<uint8_t>& bytes, const std::string& path,
                     std::shared_ptr<NSError>* error) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";

    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        report(error, errno, path);
        return false;
    }
    struct stat existing {};
    const bool succeeded =
        (::stat(path.c_str(), &existing) != 0 || ::fchmod(file.get(), existing.st_mode & 07777) == 0) &&
        writeAllBytes(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0 && file.close() &&
        ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!succeeded) {
        const int code = errno;
        ::unlink(temporary.c_str());
        report(error, code, path);
    }
    return succeeded;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each base64 character, or -1 for characters outside the alphabet.
constexpr std::array<int8_t, 256> base64Values() {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}

}  // namespace

std::optional<NSData> NSData::dataWithContentsOfFile(const std::string& path, size_t limit) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = readAllBytes(file.get(), limit);
    if (!bytes) return std::nullopt;
    return NSData(std::move(*bytes));
}

bool NSData::writeToFile(const std::string& path, bool atomically,
                         std::shared_ptr<NSError>* error) const {
    return atomically ? writeAtomically(bytes_, path, error) : writeDirectly(bytes_, path, error);
}

std::string NSData::base64EncodedString() const {
    std::string text;
    text.reserve((bytes_.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes_.size(); i += 3) {
        const uint32_t group = uint32_t{bytes_[i]} << 16 | uint32_t{bytes_[i + 1]} << 8 | bytes_[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += kBase64Alphabet[(group >> shift) & 63];
    }
    const size_t rest = bytes_.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t{bytes_[i]} << 16;
        if (rest == 2) group |= uint32_t{bytes_[i + 1]} << 8;
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<NSData> NSData::fromBase64(std::string_view text) {
    static constexpr std::array<int8_t, 256> values = base64Values();
    if (text.size() % 4 != 0) return std::nullopt;
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int value = k < digits ? values[static_cast<uint8_t>(text[i + k])] : 0;
            if (value < 0) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // Bits below the last whole byte must be zero, so that every byte string has exactly one
        // spelling and a corrupted final character is noticed.
        if (digits == 2 && (group & 0xFFFF) != 0) return std::nullopt;
        if (digits == 3 && (group & 0xFF) != 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (digits >= 3) bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (digits == 4) bytes.push_back(static_cast<uint8_t>(group));
    }
    return NSData(std::move(bytes));
}
