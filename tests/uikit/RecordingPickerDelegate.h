#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIImagePickerControllerDelegate.h"

// A picker delegate that keeps what each pick handed over, and leaves Cancel to the platform.
class RecordingPickerDelegate : public UIImagePickerControllerDelegate {
public:
    void imagePickerController(const std::shared_ptr<UIImagePickerController>&,
                               const UIImagePickerControllerInfo& info) override {
        picks.push_back(info);
    }
    std::vector<UIImagePickerControllerInfo> picks;
};

// One that answers Cancel itself, and so leaves the picker on screen.
class CancellingPickerDelegate : public RecordingPickerDelegate {
public:
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>&) override { ++cancels; }
    int cancels = 0;
};
