#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The clipboard. By itself it holds its text inside the program; the window host connects it to
// the desktop's clipboard, so text copied here can be pasted elsewhere and the other way round.
class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();

    std::optional<std::string> string() const;
    void setString(const std::string& text);

    // How to read and write the desktop's clipboard; empty functions keep the text in the program.
    void connect(std::function<std::optional<std::string>()> read, std::function<void(const std::string&)> write);

private:
    std::optional<std::string> text_;
    std::function<std::optional<std::string>()> read_;
    std::function<void(const std::string&)> write_;
};
