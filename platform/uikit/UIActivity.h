#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"

class UIViewController;

// The platform's activity type strings, by which excludedActivityTypes names what to leave out.
inline const std::string UIActivityTypeAirDrop = "com.apple.UIKit.activity.AirDrop";
inline const std::string UIActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline const std::string UIActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline const std::string UIActivityTypeMessage = "com.apple.UIKit.activity.Message";
inline const std::string UIActivityTypeMail = "com.apple.UIKit.activity.Mail";
inline const std::string UIActivityTypePrint = "com.apple.UIKit.activity.Print";
inline const std::string UIActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
// Opening the pictures in a desktop application; the application's identifier follows.
inline const std::string UIActivityTypeOpenInPrefix = "org.quillabrontexa.activity.OpenIn.";

// One thing the share sheet offers for its pictures. perform runs after the sheet has closed,
// with the screen that presented the sheet (to present a further sheet from), and calls done once
// with whether the activity was carried out.
struct UIActivity {
    std::string activityType;
    std::string title;
    std::function<void(const std::vector<UIImagePtr>& images, const std::shared_ptr<UIViewController>& presenter,
                       std::function<void(bool completed)> done)>
        perform;
};

// The activities one module offers for a set of pictures (an empty list when it has none to
// offer now). The share sheet asks every registered source each time it opens, so modules above
// this one (compose sheets, printing, mail) join it by registering a source.
using UIActivitySource = std::function<std::vector<UIActivity>(const std::vector<UIImagePtr>& images)>;
// Where a source's activities stand in the share sheet: after Save Image and before the "Open in
// NAME" entries, in this order, whatever order the modules happen to register in.
enum class UIActivityGroup { print, mail, compose };
void UIActivityRegisterSource(UIActivityGroup group, UIActivitySource source);
// The registered sources in the sheet's order.
std::vector<UIActivitySource> UIActivityRegisteredSources();
