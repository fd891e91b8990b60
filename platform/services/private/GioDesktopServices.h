#pragma once

#include "platform/services/DesktopServices.h"

// The desktop as GIO sees it: the handlers and applications come from the desktop entries and the
// mimeapps.list files of the XDG data and configuration folders.
class GioDesktopServices : public DesktopServices {
public:
    GioDesktopServices();

    std::optional<DesktopApplication> defaultApplicationForURLScheme(const std::string& scheme) override;
    std::vector<DesktopApplication> applicationsForContentType(const std::string& contentType) override;
    void launchApplicationWithFiles(const DesktopApplication& application, const std::vector<std::string>& filePaths,
                                    std::function<void(const LaunchResult&)> completion) override;
    void launchApplicationWithURL(const DesktopApplication& application, const std::string& url,
                                  std::function<void(const LaunchResult&)> completion) override;
    void openURL(const std::string& url, std::function<void(const LaunchResult&)> completion) override;

    void printDestinations(std::function<void(const std::vector<PrintDestination>&)> completion) override;
    void printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) override;

    bool canSendMail() override;
    void sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion) override;
};
