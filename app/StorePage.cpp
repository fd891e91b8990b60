#include "app/StorePage.h"

#include "platform/services/NSUserDefaults.h"

namespace {

constexpr const char* kDefaultStorePageAddress = "https://flathub.org/apps/search?q=quillabrontexa";

}  // namespace

std::string storePageAddress() {
    const auto address = NSUserDefaults::standardUserDefaults()->stringForKey(kStorePageAddressKey);
    return address && !address->empty() ? *address : kDefaultStorePageAddress;
}
