#include "platform/services/DesktopServices.h"

#include <utility>

#include "platform/services/private/GioDesktopServices.h"

namespace {

std::shared_ptr<DesktopServices>& current() {
    static std::shared_ptr<DesktopServices> services = std::make_shared<GioDesktopServices>();
    return services;
}

}  // namespace

DesktopServices& DesktopServices::shared() { return *current(); }

void DesktopServices::setShared(std::shared_ptr<DesktopServices> services) {
    current() = services ? std::move(services) : std::make_shared<GioDesktopServices>();
}
