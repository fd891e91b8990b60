#include <cstdio>
#include <string>

#include "app/MainInterface.h"
#include "platform/host/UIApplicationMain.h"
#include "platform/services/PushSender.h"

int main(int argc, char* argv[]) {
    // `quillabrontexa --push FILE` is the sending side of the push endpoint: it hands the payload
    // to the running application and ends, without starting another one.
    if (argc >= 2 && std::string(argv[1]) == "--push") {
        if (argc != 3) {
            std::fprintf(stderr, "Usage: quillabrontexa --push FILE.json\n");
            return 2;
        }
        return sendPushPayloadFile(argv[2]);
    }
    return UIApplicationMain(argc, argv, "", "AppDelegate", loadMainInterface);
}
