#include "platform/services/GioDesktopServices.h"

#include <gio/gio.h>

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"

namespace {

DesktopApplication applicationFromInfo(GAppInfo* info) {
    const char* identifier = g_app_info_get_id(info);
    const char* name = g_app_info_get_name(info);
    return {identifier ? identifier : "", name ? name : ""};
}

void answerOnMainQueue(std::function<void(bool)> completion, bool launched) {
    if (completion) dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), launched] {
        completion(launched);
    });
}

// The part of a URL before its first ':', or nothing when the text has no valid scheme.
std::string schemeOfURL(const std::string& url) {
    char* scheme = g_uri_parse_scheme(url.c_str());
    if (!scheme) return {};
    std::string result(scheme);
    g_free(scheme);
    return result;
}

}  // namespace

std::optional<DesktopApplication> GioDesktopServices::defaultApplicationForURLScheme(const std::string& scheme) {
    if (scheme.empty()) return std::nullopt;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) return std::nullopt;
    DesktopApplication application = applicationFromInfo(handler);
    g_object_unref(handler);
    return application;
}

std::vector<DesktopApplication> GioDesktopServices::applicationsForContentType(const std::string& contentType) {
    std::vector<DesktopApplication> applications;
    GList* infos = g_app_info_get_all_for_type(contentType.c_str());
    for (GList* item = infos; item; item = item->next) {
        applications.push_back(applicationFromInfo(G_APP_INFO(item->data)));
    }
    g_list_free_full(infos, g_object_unref);
    return applications;
}

void GioDesktopServices::launchApplicationWithFiles(const DesktopApplication&, const std::vector<std::string>&,
                                                    std::function<void(bool)> completion) {
    answerOnMainQueue(std::move(completion), false);
}

void GioDesktopServices::launchApplicationWithURL(const DesktopApplication&, const std::string&,
                                                  std::function<void(bool)> completion) {
    answerOnMainQueue(std::move(completion), false);
}

void GioDesktopServices::openURL(const std::string& url, std::function<void(bool)> completion) {
    GError* error = nullptr;
    const bool launched = !schemeOfURL(url).empty() && g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (error) {
        NSLog("Could not open %s: %s", url, error->message);
        g_error_free(error);
    }
    answerOnMainQueue(std::move(completion), launched);
}

std::vector<PrintDestination> GioDesktopServices::printDestinations() { return {}; }

void GioDesktopServices::printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) {
    NSLog("Printing is not available yet: %s was not printed", request.documentPath);
    if (completion) dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion)] {
        completion(PrintResult{false, 0, "Printing is not available."});
    });
}

bool GioDesktopServices::canSendMail() { return false; }

void GioDesktopServices::sendMail(const MailRequest&, std::function<void(const MailResult&)> completion) {
    NSLog("Sending mail is not available yet: the mail was not sent");
    if (completion) dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion)] {
        completion(MailResult{false, "Mail is not available."});
    });
}
