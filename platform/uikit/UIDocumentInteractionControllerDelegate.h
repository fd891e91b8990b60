#pragma once

#include <string>

class UIDocumentInteractionController;

// What a document interaction controller tells its delegate; every method is optional.
class UIDocumentInteractionControllerDelegate {
public:
    virtual ~UIDocumentInteractionControllerDelegate() = default;

    virtual void documentInteractionControllerWillPresentOpenInMenu(UIDocumentInteractionController&) {}
    virtual void documentInteractionControllerDidDismissOpenInMenu(UIDocumentInteractionController&) {}
    // application is the desktop entry's identifier of the chosen application.
    virtual void willBeginSendingToApplication(UIDocumentInteractionController&, const std::string&) {}
    virtual void didEndSendingToApplication(UIDocumentInteractionController&, const std::string&) {}
};
