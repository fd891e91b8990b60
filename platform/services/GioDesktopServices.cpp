#include "platform/services/private/GioDesktopServices.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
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

// Starts the application with the URIs through its desktop entry's own command line, which GIO
// splits into a list and starts without a shell, so a path or a URL only ever reaches the
// application as one argument. What the application reads and writes on its standard streams is
// its own business: they are /dev/null, so its raw bytes never mix with the escaped lines of our
// log on our stderr.
bool launchURIs(GAppInfo* info, GList* uris, GError** error) {
    if (!G_IS_DESKTOP_APP_INFO(info)) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "it has no desktop entry");
        return false;
    }
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) {
        g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(errno), "/dev/null cannot be opened");
        return false;
    }
    const bool launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
        G_DESKTOP_APP_INFO(info), uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nothing,
        nothing, nothing, error);
    ::close(nothing);
    return launched;
}

LaunchResult launch(const DesktopApplication& application, GList* uris) {
    const std::string what = "launch " + application.identifier;
    GAppInfo* info = findApplication(application.identifier);
    if (!info) return notLaunched(what, application.name + " is no longer installed.");
    GError* error = nullptr;
    const bool launched = launchURIs(info, uris, &error);
    g_object_unref(info);
    LaunchResult result{launched, {}};
    if (error) {
        result = notLaunched(what, error->message);
        g_error_free(error);
    }
    return result;
}

// The application that opens the URL, found the way GIO's own default launch finds it: the
// handler of its scheme, or else the handler of what the URL leads to. Nullptr (with the reason in
// error) when there is none; otherwise to be released.
GAppInfo* handlerForURL(const std::string& url, GError** error) {
    GAppInfo* handler = nullptr;
    if (char* scheme = g_uri_parse_scheme(url.c_str())) {
        handler = g_app_info_get_default_for_uri_scheme(scheme);
        g_free(scheme);
    }
    if (handler) return handler;
    GFile* file = g_file_new_for_uri(url.c_str());
    handler = g_file_query_default_handler(file, nullptr, error);
    g_object_unref(file);
    return handler;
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
    GList* uris = nullptr;
    for (const std::string& path : filePaths) {
        GFile* file = g_file_new_for_path(path.c_str());
        uris = g_list_append(uris, g_file_get_uri(file));
        g_object_unref(file);
    }
    LaunchResult result = uris ? launch(application, uris) : LaunchResult{false, "There is nothing to open."};
    g_list_free_full(uris, g_free);
    answerOnMainQueue(std::move(completion), std::move(result));
}

void GioDesktopServices::launchApplicationWithURL(const DesktopApplication& application, const std::string& url,
                                                  std::function<void(const LaunchResult&)> completion) {
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    answerOnMainQueue(std::move(completion), launch(application, &uris));
}

void GioDesktopServices::openURL(const std::string& url, std::function<void(const LaunchResult&)> completion) {
    if (!NSURL::URLWithString(url)) {
        return answerOnMainQueue(std::move(completion), {false, "The address is not valid."});
    }
    GError* error = nullptr;
    LaunchResult result{false, {}};
    if (GAppInfo* handler = handlerForURL(url, &error)) {
        GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
        result.launched = launchURIs(handler, &uris, &error);
        g_object_unref(handler);
    }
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
