#include "platform/uikit/UIStoryboardSegue.h"

#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIViewController.h"

UIStoryboardSegue::UIStoryboardSegue(std::string identifier, UIStoryboardSegueKind kind,
                                     const std::shared_ptr<UIViewController>& source,
                                     std::shared_ptr<UIViewController> destination)
    : identifier_(std::move(identifier)), kind_(kind), source_(source), destination_(std::move(destination)) {}

void UIStoryboardSegue::perform() {
    const auto source = source_.lock();
    if (!source || !destination_) return;
    if (kind_ == UIStoryboardSegueKind::push) {
        if (const auto navigation = source->navigationController()) {
            navigation->pushViewController(destination_, true);
            return;
        }
    }
    source->presentViewController(destination_, true);
}
