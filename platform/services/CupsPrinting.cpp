#include "platform/services/private/CupsPrinting.h"

#include <cups/cups.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/services/private/CupsConnection.h"

namespace {

struct IppRelease {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppRelease>;

// The options of a job, freed with it.
class CupsOptions {
public:
    CupsOptions() = default;
    ~CupsOptions() { cupsFreeOptions(count_, options_); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;

    void add(const std::string& name, const std::string& value) {
        count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    void encodeInto(ipp_t* request) const {
        cupsEncodeOptions2(request, count_, options_, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count_, options_, IPP_TAG_JOB);
    }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::mutex& limitsMutex() {
    static std::mutex mutex;
    return mutex;
}

CupsPrinting::TimeLimits& currentLimits() {
    static CupsPrinting::TimeLimits limits;
    return limits;
}

bool succeeded(const IppMessage& response) {
    return response && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// A request about one printer of the scheduler, from the user the scheduler accounts it to.
IppMessage printerRequest(ipp_op_t operation, const std::string& printer) {
    IppMessage request(ippNewRequest(operation));
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// Streams the document into a Send-Document request that cupsSendRequest has begun; false when
// the scheduler stopped taking it.
bool sendDocument(http_t* http, std::ifstream& file) {
    char buffer[32768];
    while (file) {
        file.read(buffer, sizeof buffer);
        const std::streamsize length = file.gcount();
        if (length <= 0) break;
        if (cupsWriteRequestData(http, buffer, static_cast<size_t>(length)) != HTTP_STATUS_CONTINUE) return false;
    }
    return true;
}

}  // namespace

CupsPrinting::TimeLimits CupsPrinting::timeLimits() {
    std::lock_guard lock(limitsMutex());
    return currentLimits();
}

void CupsPrinting::setTimeLimits(TimeLimits limits) {
    std::lock_guard lock(limitsMutex());
    currentLimits() = limits;
}

std::vector<PrintDestination> CupsPrinting::destinations() {
    const CupsConnection connection(timeLimits().listing);
    if (!connection.http()) return {};
    IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
    static const char* const wanted[] = {"printer-name", "printer-type", "media-default"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const IppMessage response(cupsDoRequest(connection.http(), request.release(), "/"));
    if (!succeeded(response)) return {};

    // Each printer is one group of printer attributes; the groups follow each other.
    std::vector<PrintDestination> found;
    PrintDestination printer;
    const auto finishPrinter = [&] {
        if (!printer.name.empty()) found.push_back(printer);
        printer = {};
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response.get()); attribute;
         attribute = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attribute);
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER || !name) {
            finishPrinter();
            continue;
        }
        const std::string attributeName = name;
        if (attributeName == "printer-name") {
            const char* printerName = ippGetString(attribute, 0, nullptr);
            printer.name = printerName ? printerName : "";
        } else if (attributeName == "printer-type") {
            printer.isDefault = (ippGetInteger(attribute, 0) & CUPS_PRINTER_DEFAULT) != 0;
        } else if (attributeName == "media-default") {
            const char* media = ippGetString(attribute, 0, nullptr);
            printer.mediaSize = mediaSize(media ? media : "");
        }
    }
    finishPrinter();
    return found;
}

void CupsPrinting::listDestinations(std::function<void(const std::vector<PrintDestination>&)> completion) {
    dispatch_async(dispatch_get_global_queue(0, 0), [completion = std::move(completion)] {
        auto found = destinations();
        dispatch_async(dispatch_get_main_queue(), [completion, found = std::move(found)] {
            if (completion) completion(found);
        });
    });
}

PrintMediaSize CupsPrinting::mediaSize(const std::string& media) {
    if (media.empty()) return PrintMediaSize::a4();
    const pwg_media_t* size = pwgMediaForPWG(media.c_str());
    if (!size) size = pwgMediaForLegacy(media.c_str());
    if (!size) size = pwgMediaForPPD(media.c_str());
    if (!size || size->width <= 0 || size->length <= 0) return PrintMediaSize::a4();
    // PWG sizes are in hundredths of a millimetre.
    constexpr double pointsPerHundredthMillimetre = 72.0 / 2540.0;
    return {size->width * pointsPerHundredthMillimetre, size->length * pointsPerHundredthMillimetre};
}

PrintResult CupsPrinting::print(const PrintRequest& request) {
    constexpr const char* unreachable = "The printing system could not be reached.";
    const CupsConnection connection(timeLimits().job);
    http_t* http = connection.http();
    if (!http) return {false, 0, connection.failure(unreachable)};
    const std::string resource = "/printers/" + request.destination;

    // Create-Job, then Send-Document with the file, each on this connection, so that every wait
    // is under its time limit and every failure is told by the connection that saw it.
    IppMessage create = printerRequest(IPP_OP_CREATE_JOB, request.destination);
    ippAddString(create.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, request.jobTitle.c_str());
    CupsOptions options;
    options.add("copies", std::to_string(request.copies));
    for (const auto& [name, value] : request.options) options.add(name, value);
    options.encodeInto(create.get());
    const IppMessage created(cupsDoRequest(http, create.release(), resource.c_str()));
    ipp_attribute_t* jobAttribute = created ? ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    const int job = jobAttribute ? ippGetInteger(jobAttribute, 0) : 0;
    if (!succeeded(created) || job <= 0) return {false, 0, connection.failure("The printer did not accept the job.")};

    std::ifstream document(request.documentPath, std::ios::binary);
    if (!document) return {false, 0, "The document to print could not be read."};
    IppMessage send = printerRequest(IPP_OP_SEND_DOCUMENT, request.destination);
    ippAddInteger(send.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_AUTO);
    ippAddBoolean(send.get(), IPP_TAG_OPERATION, "last-document", 1);
    if (cupsSendRequest(http, send.get(), resource.c_str(), CUPS_LENGTH_VARIABLE) != HTTP_STATUS_CONTINUE ||
        !sendDocument(http, document)) {
        return {false, 0, connection.failure("The document did not reach the printer.")};
    }
    const IppMessage sent(cupsGetResponse(http, resource.c_str()));
    if (!succeeded(sent)) return {false, 0, connection.failure("The printer did not accept the document.")};
    return {true, job, ""};
}

void CupsPrinting::printDocument(const PrintRequest& request, std::function<void(const PrintResult&)> completion) {
    dispatch_async(dispatch_get_global_queue(0, 0), [request, completion = std::move(completion)] {
        const PrintResult result = print(request);
        dispatch_async(dispatch_get_main_queue(), [completion, result] {
            if (completion) completion(result);
        });
    });
}
