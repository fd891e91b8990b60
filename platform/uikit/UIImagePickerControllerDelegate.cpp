#include "platform/uikit/UIImagePickerControllerDelegate.h"

#include "platform/uikit/UIImagePickerController.h"

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(
    const std::shared_ptr<UIImagePickerController>& picker) {
    picker->dismissViewControllerAnimated(true);
}
