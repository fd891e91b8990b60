#include "platform/messageui/MFMessageComposeViewController.h"

bool MFMessageComposeViewController::addAttachmentData(NSData data, std::string typeIdentifier, std::string filename) {
    attachments_.push_back({std::move(data), std::move(typeIdentifier), std::move(filename)});
    return true;
}
