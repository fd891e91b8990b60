#pragma once

#include <memory>

#include "platform/foundation/NSError.h"

class MFMailComposeViewController;

enum MFMailComposeResult {
    MFMailComposeResultCancelled = 0,
    MFMailComposeResultSaved = 1,
    MFMailComposeResultSent = 2,
    MFMailComposeResultFailed = 3,
};

// Hears how the mail composer ended: once, on the main queue. The composer does not close itself;
// the delegate dismisses it.
class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void mailComposeController(const std::shared_ptr<MFMailComposeViewController>&, MFMailComposeResult,
                                       const std::shared_ptr<NSError>&) {}
};
