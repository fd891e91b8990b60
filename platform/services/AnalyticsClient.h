#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// The usage-analytics client. It counts launches and screen views in a private JSON file of the
// container, written atomically after every change, and sends nothing anywhere. A count file that
// cannot be read is logged once and counting starts again from zero. Used from the main thread.
class AnalyticsClient {
public:
    // The application's calls, made on the shared instance. configure is meant once per launch; a
    // second call is logged and changes nothing. Screen views before configure are not counted.
    static void configure();
    static void logScreenView(const std::string& screenName);

    // The client of the current container, counting in
    // NSHomeDirectory()/Library/Analytics/analytics.json; when the container moves
    // (NSSetHomeDirectory), the next call answers a client for that container.
    static std::shared_ptr<AnalyticsClient> sharedInstance();

    // A client counting in the file at `path`, read now.
    explicit AnalyticsClient(std::string path);

    void configureLaunch();
    void recordScreenView(const std::string& screenName);

    bool isConfigured() const { return configured_; }
    long long launchCount() const;
    long long screenViewCount(const std::string& screenName) const;

private:
    void save();

    std::string path_;
    bool saveFailureReported_ = false;
    nlohmann::json counts_ = nlohmann::json::object();
    bool configured_ = false;
};
