#include "platform/host/private/AutomationScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<double> parseNumber(std::string_view text) {
    const std::string copy(trimmed(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// Splits at white space, keeping double-quoted stretches together (quotes included, so that a
// target keeps its own parsing). An unclosed quote gives nothing.
std::optional<std::vector<std::string>> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false;
    bool inWord = false;
    for (const char character : text) {
        if (character == '"') quoted = !quoted;
        if (!quoted && (character == ' ' || character == '\t')) {
            if (inWord) words.push_back(std::exchange(current, {}));
            inWord = false;
            continue;
        }
        current += character;
        inWord = true;
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(current);
    return words;
}

std::optional<AutomationStep> parseStep(std::string_view verb, std::string_view rest, std::string* error) {
    const auto fail = [error](std::string message) -> std::optional<AutomationStep> {
        *error = std::move(message);
        return std::nullopt;
    };
    AutomationStep step;
    if (verb == "tap") {
        step.kind = AutomationStep::Kind::tap;
        auto target = parseAutomationTarget(rest, error);
        if (!target) return std::nullopt;
        step.targets.push_back(std::move(*target));
    } else if (verb == "drag") {
        step.kind = AutomationStep::Kind::drag;
        const auto words = splitWords(rest);
        if (!words) return fail("a double quote is not closed");
        if (words->size() != 2 && words->size() != 3) return fail("drag needs two targets and an optional step count");
        for (size_t index = 0; index < 2; ++index) {
            auto target = parseAutomationTarget((*words)[index], error);
            if (!target) return std::nullopt;
            step.targets.push_back(std::move(*target));
        }
        if (words->size() == 3) {
            const auto steps = parseNumber((*words)[2]);
            if (!steps || *steps < 1 || *steps > 1000 || *steps != std::floor(*steps)) {
                return fail("the step count of a drag is a whole number from 1 to 1000, not \"" + (*words)[2] + "\"");
            }
            step.dragSteps = static_cast<int>(*steps);
        }
    } else if (verb == "pinch") {
        step.kind = AutomationStep::Kind::pinch;
        const auto words = splitWords(rest);
        if (!words) return fail("a double quote is not closed");
        if (words->size() != 2) return fail("pinch needs a target and a scale");
        auto target = parseAutomationTarget((*words)[0], error);
        if (!target) return std::nullopt;
        step.targets.push_back(std::move(*target));
        const auto scale = parseNumber((*words)[1]);
        if (!scale || *scale <= 0 || *scale > 100) {
            return fail("the scale of a pinch is a number above 0 and at most 100, not \"" + (*words)[1] + "\"");
        }
        step.scale = *scale;
    } else if (verb == "type") {
        step.kind = AutomationStep::Kind::type;
        step.argument = unquoted(rest);
        if (step.argument.empty()) return fail("type needs some text");
    } else if (verb == "wait") {
        step.kind = AutomationStep::Kind::wait;
        const auto seconds = parseNumber(rest);
        if (!seconds || *seconds < 0) return fail("wait needs a number of seconds, not \"" + std::string(rest) + "\"");
        step.seconds = *seconds;
    } else if (verb == "snapshot" || verb == "dump") {
        step.kind = verb == "snapshot" ? AutomationStep::Kind::snapshot : AutomationStep::Kind::dump;
        const std::string file = unquoted(rest);
        if (file.empty()) return fail(std::string(verb) + " needs a file name");
        step.argument = file;
    } else {
        return fail("unknown step \"" + std::string(verb) + "\"");
    }
    return step;
}

}  // namespace

std::optional<AutomationTarget> parseAutomationTarget(std::string_view text, std::string* error) {
    const std::string whole = unquoted(trimmed(text));
    const std::string_view source = whole;
    AutomationTarget target;
    target.source = whole;
    const auto fail = [&](std::string reason) -> std::optional<AutomationTarget> {
        if (error) *error = "\"" + target.source + "\" is not a target: " + reason;
        return std::nullopt;
    };
    const size_t colon = source.find(':');
    if (colon == std::string_view::npos) {
        const size_t comma = source.find(',');
        const auto x = comma == std::string_view::npos ? std::nullopt : parseNumber(source.substr(0, comma));
        const auto y = comma == std::string_view::npos ? std::nullopt : parseNumber(source.substr(comma + 1));
        if (!x || !y) return fail("use X,Y, tag:N, outlet:NAME, action:NAME or title:TEXT");
        target.point = CGPointMake(*x, *y);
        return target;
    }
    const std::string_view kind = source.substr(0, colon);
    const std::string value = unquoted(source.substr(colon + 1));
    if (value.empty()) return fail("the name is missing");
    target.name = value;
    if (kind == "tag") {
        const auto tag = parseNumber(value);
        if (!tag || *tag != std::floor(*tag) || std::fabs(*tag) > 1e15) return fail("a tag is a whole number");
        target.kind = AutomationTarget::Kind::tag;
        target.tag = static_cast<long>(*tag);
    } else if (kind == "outlet") {
        target.kind = AutomationTarget::Kind::outlet;
    } else if (kind == "action") {
        target.kind = AutomationTarget::Kind::action;
    } else if (kind == "title") {
        target.kind = AutomationTarget::Kind::title;
    } else {
        return fail("unknown kind \"" + std::string(kind) + "\"");
    }
    return target;
}

std::optional<std::vector<AutomationStep>> parseAutomationScript(std::string_view script, std::string* error) {
    std::vector<AutomationStep> steps;
    int lineNumber = 0;
    while (!script.empty()) {
        const size_t end = script.find('\n');
        const std::string_view rawLine = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        ++lineNumber;
        const std::string_view line = trimmed(rawLine);
        if (line.empty() || line.front() == '#') continue;
        const size_t space = line.find_first_of(" \t");
        const std::string_view verb = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view{} : trimmed(line.substr(space));
        std::string reason;
        auto step = parseStep(verb, rest, &reason);
        if (!step) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        step->line = lineNumber;
        steps.push_back(std::move(*step));
    }
    return steps;
}
