#include "platform/services/private/GioDesktopServices.h"

#include <gio/gio.h>

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/private/CupsPrinting.h"
#include "platform/services/private/SendmailTransport.h"
#include "platform/foundation/NSURL.h"

namespace {

DesktopApplication applicationFromInfo(GAppInfo* info) {
    const char* identifier = g_app_info_get_id(info);
    const char* name = g_app_info_get_name(info);
    return {identifier ? identifier : "", name ? name : ""};
}

void answerOnMainQueue(std::function<void(const LaunchResult&)> completion, LaunchResult result) {
    if (!completion) return;
    dispatch_async(dispatch_get_main_queue(),
                   [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

// A launch that did not happen, in the desktop's own words, which also go to the log.
LaunchResult notLaunched(const std::string& what, std::string reason) {
    NSLog("Could not %s: %s", what, reason);
    return {false, std::move(reason)};
}

// The application that the desktop knows by this identifier, or nullptr (to be released).
GAppInfo* findApplication(const std::string& identifier) {
    GAppInfo* found = nullptr;
    GList* infos = g_app_info_get_all();
    for (GList* item = infos; item && !found; item = item->next) {
        const char* candidate = g_app_info_get_id(G_APP_INFO(item->data));
        if (candidate && identifier == candidate) found = G_APP_INFO(g_object_ref(item->data));
    }
    g_list_free_full(infos, g_object_unref);
    return found;
}

// Launches through the desktop entry's own command line, which GIO splits into a list and starts
// without a shell, so a path or a URL only ever reaches the application as one argument.
LaunchResult launch(const DesktopApplication& application, GList* files, GList* uris) {
    const std::string what = "launch " + application.identifier;
    GAppInfo* info = findApplication(application.identifier);
    if (!info) return notLaunched(what, application.name + " is no longer installed.");
    GError* error = nullptr;
    const bool launched = files ? g_app_info_launch(info, files, nullptr, &error)
                                : g_app_info_launch_uris(info, uris, nullptr, &error);
    g_object_unref(info);
    LaunchResult result{launched, {}};
    if (error) {
        result = notLaunched(what, error->message);
        g_error_free(error);
    }
    return result;
}

// GIO finishes its asynchronous work (and notices changed desktop entries) through GLib's main
// context, which nothing else here runs; each turn of the run loop gives it its due.
void dispatchGLibEachTurn() {
    static const bool installed = [] {
        NSRunLoop::main().addHook(NSRunLoop::Stage::input, [] { g_main_context_iteration(nullptr, FALSE); });
        return true;
    }();
    (void)installed;
}

}  // namespace

GioDesktopServices::GioDesktopServices() { dispatchGLibEachTurn(); }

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

void GioDesktopServices::launchApplicationWithFiles(const DesktopApplication& application,
                                                    const std::vector<std::string>& filePaths,
                                                    std::function<void(const LaunchResult&)> completion) {
    GList* files = nullptr;
    for (const std::string& path : filePaths) files = g_list_append(files, g_file_new_for_path(path.c_str()));
    LaunchResult result =
        files ? launch(application, files, nullptr) : LaunchResult{false, "There is nothing to open."};
    g_list_free_full(files, g_object_unref);
    answerOnMainQueue(std::move(completion), std::move(result));
}

void GioDesktopServices::launchApplicationWithURL(const DesktopApplication& application, const std::string& url,
                                                  std::function<void(const LaunchResult&)> completion) {
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    answerOnMainQueue(std::move(completion), launch(application, nullptr, &uris));
}

void GioDesktopServices::openURL(const std::string& url, std::function<void(const LaunchResult&)> completion) {
    if (!NSURL::URLWithString(url)) {
        return answerOnMainQueue(std::move(completion), {false, "The address is not valid."});
    }
    GError* error = nullptr;
    LaunchResult result{static_cast<bool>(g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)), {}};
    if (error) {
        result = notLaunched("open " + url, error->message);
        g_error_free(error);
    }
    answerOnMainQueue(std::move(completion), std::move(result));
}

void GioDesktopServices::printDestinations(std::function<void(const std::vector<PrintDestination>&)> completion) {
    CupsPrinting::listDestinations(std::move(completion));
}

void GioDesktopServices::printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) {
    CupsPrinting::printDocument(request, std::move(completion));
}

bool GioDesktopServices::canSendMail() { return SendmailTransport::canSendMail(); }

void GioDesktopServices::sendMail(const MailRequest& request, std::function<void(const MailResult&)> completion) {
    SendmailTransport::sendMail(request, std::move(completion));
}
