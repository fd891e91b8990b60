#pragma once

#include <map>
#include <memory>
#include <string>

enum UIPrintInfoOutputType {
    UIPrintInfoOutputGeneral = 0,
    UIPrintInfoOutputPhoto = 1,
    UIPrintInfoOutputGrayscale = 2,
    UIPrintInfoOutputPhotoGrayscale = 3,
};

enum UIPrintInfoDuplex {
    UIPrintInfoDuplexNone = 0,
    UIPrintInfoDuplexLongEdge = 1,
    UIPrintInfoDuplexShortEdge = 2,
};

// How a print job is to be printed. A new print info prints in colour at normal quality on one
// side, under the job name "quillabrontexa".
class UIPrintInfo {
public:
    using Dictionary = std::map<std::string, std::string>;

    // The platform's dictionary form; nullptr (no dictionary) gives the defaults. Keys it knows:
    // "jobName", "printerID", "outputType" and "duplex" (numbers of the enumerations above).
    static std::shared_ptr<UIPrintInfo> printInfoWithDictionary(const Dictionary* dictionary);
    static std::shared_ptr<UIPrintInfo> printInfo() { return printInfoWithDictionary(nullptr); }

    UIPrintInfoOutputType outputType() const { return outputType_; }
    void setOutputType(UIPrintInfoOutputType type) { outputType_ = type; }
    UIPrintInfoDuplex duplex() const { return duplex_; }
    void setDuplex(UIPrintInfoDuplex duplex) { duplex_ = duplex; }
    const std::string& jobName() const { return jobName_; }
    void setJobName(std::string name) { jobName_ = std::move(name); }
    // The printer chosen first; empty for the desktop's default printer.
    const std::string& printerID() const { return printerID_; }
    void setPrinterID(std::string printer) { printerID_ = std::move(printer); }

    // The job options that carry the output type and a duplex mode to CUPS: photo output is
    // colour at high quality, the grayscale types are monochrome; duplex long edge is
    // sides=two-sided-long-edge.
    std::map<std::string, std::string> jobOptions(UIPrintInfoDuplex duplex) const;

private:
    UIPrintInfoOutputType outputType_ = UIPrintInfoOutputGeneral;
    UIPrintInfoDuplex duplex_ = UIPrintInfoDuplexNone;
    std::string jobName_ = "quillabrontexa";
    std::string printerID_;
};
