#include "platform/messageui/MailBody.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "platform/foundation/NSData.h"
#include "platform/graphics/ImageCodec.h"

namespace {

std::string lowercase(std::string text) {
    for (char& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return text;
}

// The value of an attribute inside a tag's text, quoted with either quote or bare.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    const std::string lowered = lowercase(tag);
    for (size_t at = lowered.find(name); at != std::string::npos; at = lowered.find(name, at + 1)) {
        const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(lowered[at - 1]));
        size_t next = at + name.size();
        while (next < tag.size() && tag[next] == ' ') ++next;
        if (!startsWord || next >= tag.size() || tag[next] != '=') continue;
        ++next;
        while (next < tag.size() && tag[next] == ' ') ++next;
        if (next >= tag.size()) return std::nullopt;
        const char quote = tag[next];
        if (quote == '\'' || quote == '"') {
            const size_t end = tag.find(quote, next + 1);
            if (end == std::string::npos) return std::nullopt;
            return tag.substr(next + 1, end - next - 1);
        }
        const size_t end = tag.find_first_of(" >/", next);
        return tag.substr(next, end == std::string::npos ? std::string::npos : end - next);
    }
    return std::nullopt;
}

std::string lengthText(double length) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, length);
    std::string written(text, error == std::errc() ? end : text);
    if (written.find_first_of(".en") == std::string::npos) written += ".0";
    return written;
}

std::optional<MailBody::Picture> inlinePicture(const std::string& tag) {
    const auto source = attribute(tag, "src");
    if (!source) return std::nullopt;
    const std::string lowered = lowercase(source->substr(0, 32));
    const bool png = lowered.rfind("data:image/png;base64,", 0) == 0;
    const bool jpeg = lowered.rfind("data:image/jpeg;base64,", 0) == 0;
    if (!png && !jpeg) return std::nullopt;
    const auto data = NSData::fromBase64(std::string_view(*source).substr(source->find(',') + 1));
    if (!data) return std::nullopt;
    auto image = UIImageWithData(*data);
    if (!image) return std::nullopt;
    CGSize size = image->size();
    const auto width = attribute(tag, "width"), height = attribute(tag, "height");
    if (width && height) {
        const double givenWidth = std::strtod(width->c_str(), nullptr), givenHeight = std::strtod(height->c_str(), nullptr);
        if (givenWidth > 0 && givenHeight > 0) size = CGSizeMake(givenWidth, givenHeight);
    }
    return MailBody::Picture{std::move(image), size};
}

void appendDecodedText(std::string& text, const std::string& html) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    for (size_t at = 0; at < html.size();) {
        bool replaced = false;
        if (html[at] == '&') {
            for (const auto& [entity, character] : entities) {
                if (html.compare(at, std::char_traits<char>::length(entity), entity) == 0) {
                    text += character;
                    at += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) text += html[at++];
    }
}

}  // namespace

MailBody MailBody::fromBody(const std::string& body, bool isHTML) {
    MailBody shown;
    if (!isHTML) {
        shown.text = body;
        return shown;
    }
    for (size_t at = 0; at < body.size();) {
        const size_t open = body.find('<', at);
        appendDecodedText(shown.text, body.substr(at, open == std::string::npos ? std::string::npos : open - at));
        if (open == std::string::npos) break;
        const size_t close = body.find('>', open);
        if (close == std::string::npos) break;
        const std::string tag = body.substr(open + 1, close - open - 1);
        const size_t nameEnd = tag.find_first_of(" \t\n/", tag.empty() || tag[0] != '/' ? 0 : 1);
        const std::string name = lowercase(tag.substr(0, nameEnd));
        if (name == "img") {
            if (auto picture = inlinePicture(tag)) shown.pictures.push_back(std::move(*picture));
        } else if (name == "br" || name == "p" || name == "/p" || name == "div" || name == "/div") {
            if (!shown.text.empty() && shown.text.back() != '\n') shown.text += '\n';
        }
        at = close + 1;
    }
    return shown;
}

std::string MailBody::inlinePNGElement(const std::string& base64, CGSize size) {
    return "<img src='data:image/png;base64," + base64 + "' width='" + lengthText(size.width) + "' height='" +
           lengthText(size.height) + "'>";
}
