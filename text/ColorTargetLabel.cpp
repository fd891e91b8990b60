#include "text/ColorTargetLabel.h"

#include "platform/uikit/UILabel.h"

namespace {

// Only the main thread reaches it, as with every view.
std::shared_ptr<UILabel>& storage() {
    static std::shared_ptr<UILabel> label;
    return label;
}

}  // namespace

std::shared_ptr<UILabel> colorTargetLabel() { return storage(); }

void setColorTargetLabel(std::shared_ptr<UILabel> label) { storage() = std::move(label); }
