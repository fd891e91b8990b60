#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/services/DesktopServices.h"

// A desktop for the screens' own tests: the handlers and applications it is told about, and a
// record of every launch, print and mail instead of doing them. Completions come on the main
// queue, as the real desktop's do. ScopedRecordingDesktop puts one in place for a test.
class RecordingDesktopServices : public DesktopServices {
public:
    struct Launch {
        DesktopApplication application;
        std::vector<std::string> filePaths;
        std::string url;
    };

    std::map<std::string, DesktopApplication> schemeHandlers;
    std::map<std::string, std::vector<DesktopApplication>> contentTypeApplications;
    std::vector<Launch> launches;
    std::vector<std::string> openedURLs;
    std::vector<PrintRequest> printRequests;
    std::vector<MailRequest> mailRequests;

    std::optional<DesktopApplication> defaultApplicationForURLScheme(const std::string& scheme) override {
        const auto found = schemeHandlers.find(scheme);
        if (found == schemeHandlers.end()) return std::nullopt;
        return found->second;
    }
    std::vector<DesktopApplication> applicationsForContentType(const std::string& contentType) override {
        const auto found = contentTypeApplications.find(contentType);
        return found == contentTypeApplications.end() ? std::vector<DesktopApplication>{} : found->second;
    }
    void launchApplicationWithFiles(const DesktopApplication& application, const std::vector<std::string>& filePaths,
                                    std::function<void(const LaunchResult&)> completion) override {
        launches.push_back({application, filePaths, {}});
        answer(std::move(completion));
    }
    void launchApplicationWithURL(const DesktopApplication& application, const std::string& url,
                                  std::function<void(const LaunchResult&)> completion) override {
        launches.push_back({application, {}, url});
        answer(std::move(completion));
    }
    void openURL(const std::string& url, std::function<void(const LaunchResult&)> completion) override {
        openedURLs.push_back(url);
        answer(std::move(completion));
    }
    void printDestinations(std::function<void(const std::vector<PrintDestination>&)> completion) override {
        if (completion) dispatch_async(dispatch_get_main_queue(), [completion] { completion({}); });
    }
    void printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) override {
        printRequests.push_back(request);
        if (completion) dispatch_async(dispatch_get_main_queue(), [completion] { completion(PrintResult{true, 1, {}}); });
    }
    bool canSendMail() override { return true; }
    void sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion) override {
        mailRequests.push_back(request);
        if (completion) dispatch_async(dispatch_get_main_queue(), [completion] { completion(MailResult{true, {}}); });
    }

private:
    static void answer(std::function<void(const LaunchResult&)> completion) {
        if (completion) dispatch_async(dispatch_get_main_queue(), [completion] { completion(LaunchResult{true, {}}); });
    }
};

// Puts a recording desktop in place of the real one for as long as it lives.
class ScopedRecordingDesktop {
public:
    ScopedRecordingDesktop() : services_(std::make_shared<RecordingDesktopServices>()) { DesktopServices::setShared(services_); }
    ~ScopedRecordingDesktop() { DesktopServices::setShared(nullptr); }
    ScopedRecordingDesktop(const ScopedRecordingDesktop&) = delete;
    ScopedRecordingDesktop& operator=(const ScopedRecordingDesktop&) = delete;

    RecordingDesktopServices* operator->() const { return services_.get(); }

private:
    std::shared_ptr<RecordingDesktopServices> services_;
};
