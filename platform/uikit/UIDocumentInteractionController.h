#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/services/DesktopServices.h"
#include "platform/uikit/UIDocumentInteractionControllerDelegate.h"

class UIAlertController;
class UIView;
class UIViewController;

// Offers a file to the desktop's other applications: the open-in menu lists the applications that
// can open it, and choosing one launches it with the file. An application that cannot be started
// is told in an alert over the screen that showed the menu.
//
// The type identifier decides the list. A type that Info.json declares as belonging to a URL
// scheme lists that scheme's handler, and after it (unless the declaration is exclusive) every
// application that opens the content type it conforms to; a public type ("public.jpeg") lists the
// applications for its content type.
class UIDocumentInteractionController : public std::enable_shared_from_this<UIDocumentInteractionController> {
public:
    static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(std::shared_ptr<NSURL> url);

    const std::shared_ptr<NSURL>& URL() const { return url_; }
    const std::string& UTI() const { return uti_; }
    void setUTI(std::string uti) { uti_ = std::move(uti); }
    std::shared_ptr<UIDocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate) { delegate_ = delegate; }

    // The applications the menu would list now, in its order, without duplicates.
    std::vector<DesktopApplication> applicationsForOpenInMenu() const;

    // Shows the menu over the screen that shows view: rising from the bottom on phones, as a
    // popover pointing at rect (in view's coordinates) on the tablet. Answers false, showing
    // nothing, when no application can open the file or view is on no screen.
    bool presentOpenInMenuFromRect(CGRect rect, const std::shared_ptr<UIView>& view, bool animated);
    void dismissMenuAnimated(bool animated);

    // The menu on screen, if any (tests and automation look at it).
    std::shared_ptr<UIAlertController> openInMenu() const { return menu_.lock(); }

private:
    explicit UIDocumentInteractionController(std::shared_ptr<NSURL> url) : url_(std::move(url)) {}
    void openIn(const DesktopApplication& application);
    void showLaunchFailure(const DesktopApplication& application, const std::string& reason);

    std::shared_ptr<NSURL> url_;
    std::string uti_;
    std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate_;
    std::weak_ptr<UIAlertController> menu_;
    std::weak_ptr<UIViewController> presenter_;
};
