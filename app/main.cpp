#include "app/MainInterface.h"
#include "platform/host/UIApplicationMain.h"

int main(int argc, char* argv[]) { return UIApplicationMain(argc, argv, "", "AppDelegate", loadMainInterface); }
