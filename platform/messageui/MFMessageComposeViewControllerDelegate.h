#pragma once

#include <memory>

class MFMessageComposeViewController;

enum MessageComposeResult {
    MessageComposeResultCancelled = 0,
    MessageComposeResultSent = 1,
    MessageComposeResultFailed = 2,
};

class MFMessageComposeViewControllerDelegate {
public:
    virtual ~MFMessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController(const std::shared_ptr<MFMessageComposeViewController>&,
                                              MessageComposeResult) {}
};
