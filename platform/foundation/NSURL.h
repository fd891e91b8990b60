#pragma once

#include <memory>
#include <string>
#include <string_view>

// A URL: either a scheme URL made from its text ("whatsapp://send?text=a%20b") or a file URL made
// from an absolute path. Text that is not a URL gives no URL.
class NSURL {
public:
    // Nothing unless the text is a URL: a scheme (a letter, then letters, digits, '+', '-' or '.'),
    // a ':', and only characters that a URL may hold, with every '%' starting a two-digit escape.
    static std::shared_ptr<NSURL> URLWithString(std::string_view text);
    // The URL of an absolute path; a relative path gives nothing.
    static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path);

    // For a file URL, one more path component with exactly one '/' between; nothing otherwise.
    std::shared_ptr<NSURL> URLByAppendingPathComponent(const std::string& component) const;

    const std::string& scheme() const { return scheme_; }
    bool isFileURL() const { return scheme_ == "file"; }
    // The file path of a file URL, or the text after the scheme of any other.
    const std::string& path() const { return path_; }
    // The whole URL as text, percent-encoded: "file:///tmp/a%20b.jpg".
    std::string absoluteString() const;

private:
    NSURL(std::string scheme, std::string path) : scheme_(std::move(scheme)), path_(std::move(path)) {}

    std::string scheme_;
    std::string path_;
};

// The characters that may stand unescaped: in a URL's query, letters, digits and
// "!$&'()*+,-./:;=?@_~"; in its path, the same without ';' and '?'; in one value of a query
// parameter (this program's own set), only letters, digits and "-._~", so that the value cannot
// end its parameter or start another.
enum class NSCharacterSet { URLQueryAllowed, URLPathAllowed, URLQueryValueAllowed };

// Percent-encodes every byte outside the set (UTF-8 bytes above 127 always), as
// stringByAddingPercentEncodingWithAllowedCharacters: does.
std::string stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text, NSCharacterSet allowed);
