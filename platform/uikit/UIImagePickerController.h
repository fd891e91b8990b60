#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/PhotoLibrary.h"
#include "platform/uikit/UICollectionViewDataSource.h"
#include "platform/uikit/UICollectionViewDelegate.h"
#include "platform/uikit/UIImagePickerControllerDelegate.h"
#include "platform/uikit/UIViewController.h"

class CameraSession;
class CameraView;
class PhotoLibraryThumbnails;
class PhotoLibraryView;
class UIButton;

enum UIImagePickerControllerSourceType {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera = 1,
    UIImagePickerControllerSourceTypeSavedPhotosAlbum = 2,
};

// The screen that lets the user choose a photo.
//
// The photo library is the application's photo folder (UIApplication's photoLibraryDirectory)
// together with the pictures saved to the photo album; the saved-photos source shows the album
// alone. Both appear as a grid of thumbnails, newest first, under a bar with a Cancel button.
// Tapping a thumbnail decodes the photo upright, at least as large as the screen shows it
// aspect-fit in pixels where the file has that many and never over maximumPhotoPixelSize on its
// longer side, and hands it to the delegate (see PhotoLibrary::loadPhoto for its size); a file
// that cannot be read brings up an alert and the picker stays.
//
// The camera source films with the desktop's camera (see CameraSource for which one) while the
// picker is on screen: its picture fills the screen, and the shutter "Take Photo" freezes it into
// the photo, which Retake throws away and Use Photo hands to the delegate, upright, at the largest
// size the camera offers up to 12 megapixels. A camera that cannot start, stops, or sends no
// picture for 5 seconds closes the picker, and an alert "Camera Unavailable" with GStreamer's
// message shows over the screen that opened it. On a desktop without a camera,
// isSourceTypeAvailable says so, and a camera picker opened all the same closes with the alert
// "This device has no camera.".
//
// The picker offers no editing step: with allowsEditing on, a pick still hands over the original
// photo alone.
class UIImagePickerController : public UIViewController,
                                public UICollectionViewDataSource,
                                public UICollectionViewDelegate {
public:
    // The longest side, in pixels, that a picked photo is decoded to at most.
    static constexpr size_t maximumPhotoPixelSize = 4096;

    UIImagePickerController();

    std::shared_ptr<UIImagePickerController> shared_from_this() {
        return std::static_pointer_cast<UIImagePickerController>(UIViewController::shared_from_this());
    }

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType sourceType);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    // Weak, as on the platform.
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) { delegate_ = delegate; }

    // The photos in the grid, newest first, as they were when the view loaded.
    const std::vector<PhotoLibraryItem>& photos() const { return photos_; }
    // The screen for the photo library, or for the camera; nullptr for the other one.
    std::shared_ptr<PhotoLibraryView> libraryView();
    std::shared_ptr<CameraView> cameraView();

    // Picks the photo at that place in the grid, as a tap on its thumbnail does.
    void pickPhotoAtIndex(size_t index);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                  const NSIndexPath& indexPath) override;

private:
    void cancelTapped(const std::shared_ptr<UIButton>& sender);
    void handOver(const UIImagePtr& photo);

    // The camera screen (UIImagePickerController+Camera.cpp).
    void connectCameraControls();
    void startFilming();
    void stopFilming();
    void showFrame(const CGImageRef& frame);
    void shutterTapped(const std::shared_ptr<UIButton>& sender);
    void retakeTapped(const std::shared_ptr<UIButton>& sender);
    void usePhotoTapped(const std::shared_ptr<UIButton>& sender);
    void cameraFailed(const std::string& message);
    void closeForCameraFailure(const std::string& message);
    void reloadPhotos();
    std::string titleForSource() const;
    std::string emptyText() const;
    void showUnreadablePhotoAlert(const PhotoLibraryItem& photo);
    void thumbnailReady(const std::string& path, const UIImagePtr& thumbnail);
    bool isShowing(const std::string& path);

    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceTypePhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
    std::vector<PhotoLibraryItem> photos_;
    std::shared_ptr<PhotoLibraryThumbnails> thumbnails_;
    std::shared_ptr<CameraSession> camera_;
    CGImageRef shownFrame_;
    bool photoTaken_ = false;
    bool appeared_ = false;
    // A failure that came before the picker had finished appearing waits for it.
    std::optional<std::string> pendingCameraFailure_;
};
