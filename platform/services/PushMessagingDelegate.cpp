#include "platform/services/PushMessagingDelegate.h"

void PushMessagingDelegate::didReceiveRegistrationToken(const std::shared_ptr<PushMessagingClient>&,
                                                        const std::string&) {}
