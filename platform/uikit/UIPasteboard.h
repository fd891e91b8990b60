#pragma once

#include <memory>
#include <optional>
#include <string>

// The general pasteboard: the text that cut and copy put on the desktop clipboard and paste takes
// from it. Where the text is kept is a seam: the window host puts the desktop's clipboard behind
// it; without a host (tests, automation) it lives in memory for the run.
class UIPasteboard {
public:
    class Storage {
    public:
        virtual ~Storage() = default;
        virtual std::optional<std::string> read() = 0;
        virtual void write(const std::string& text) = 0;
    };

    static UIPasteboard& generalPasteboard();

    // nullopt when the clipboard holds no text.
    std::optional<std::string> string() const;
    void setString(const std::string& text);

    // nullptr goes back to keeping the text in memory.
    void setStorage(std::shared_ptr<Storage> storage);

private:
    UIPasteboard();

    std::shared_ptr<Storage> storage_;
};
