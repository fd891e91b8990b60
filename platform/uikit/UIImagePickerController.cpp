#include "platform/uikit/UIImagePickerController.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/private/CameraSource.h"
#include "platform/uikit/private/CameraView.h"
#include "platform/uikit/private/PhotoLibraryCell.h"
#include "platform/uikit/private/PhotoLibraryThumbnails.h"
#include "platform/uikit/private/PhotoLibraryView.h"
#include "platform/uikit/UIAlertController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"

namespace {

// About three screens of thumbnails: enough to scroll back and forth without decoding again,
// little enough that a large folder does not fill the memory.
constexpr size_t kThumbnailCapacity = 96;

// A picked photo is decoded large enough to fill the screen at its scale, which is all that the
// screens draw it at, and no larger than that where the decoder can scale.
CGSize screenPixelSize() {
    const auto screen = UIScreen::mainScreen();
    const CGSize size = screen->bounds().size;
    return CGSizeMake(size.width * screen->scale(), size.height * screen->scale());
}

std::string quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

}  // namespace

UIImagePickerController::UIImagePickerController() = default;

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType) {
    if (sourceType == UIImagePickerControllerSourceTypeCamera) return CameraSource::isAvailable();
    return sourceType == UIImagePickerControllerSourceTypePhotoLibrary ||
           sourceType == UIImagePickerControllerSourceTypeSavedPhotosAlbum;
}

void UIImagePickerController::setSourceType(UIImagePickerControllerSourceType sourceType) {
    sourceType_ = sourceType;
    if (isViewLoaded() && libraryView()) reloadPhotos();
}

std::shared_ptr<PhotoLibraryView> UIImagePickerController::libraryView() {
    return std::dynamic_pointer_cast<PhotoLibraryView>(view());
}

std::shared_ptr<CameraView> UIImagePickerController::cameraView() {
    return std::dynamic_pointer_cast<CameraView>(view());
}

void UIImagePickerController::loadView() {
    const CGRect frame = UIScreen::mainScreen()->bounds();
    if (sourceType_ == UIImagePickerControllerSourceTypeCamera) {
        setView(std::make_shared<CameraView>(frame));
    } else {
        setView(std::make_shared<PhotoLibraryView>(frame));
    }
}

void UIImagePickerController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (cameraView()) {
        setTitle(titleForSource());
        connectCameraControls();
        return;
    }
    const auto view = libraryView();
    const auto self = shared_from_this();
    const std::weak_ptr<UIImagePickerController> weakSelf = self;
    view->cancelButton()->addTarget(self, &UIImagePickerController::cancelTapped, UIControlEventTouchUpInside);
    thumbnails_ = std::make_shared<PhotoLibraryThumbnails>(PhotoLibraryView::itemSideForWidth(view->bounds().size.width),
                                                           UIScreen::mainScreen()->scale(), kThumbnailCapacity);
    thumbnails_->setReadyHandler([weakSelf](const std::string& path, const UIImagePtr& thumbnail) {
        if (const auto picker = weakSelf.lock()) picker->thumbnailReady(path, thumbnail);
    });
    thumbnails_->setWantedPredicate([weakSelf](const std::string& path) {
        const auto picker = weakSelf.lock();
        return picker && picker->isShowing(path);
    });
    view->collectionView()->setDataSource(self);
    view->collectionView()->setDelegate(self);
    reloadPhotos();
}

void UIImagePickerController::reloadPhotos() {
    const auto application = UIApplication::sharedApplication();
    std::vector<std::string> directories;
    if (sourceType_ == UIImagePickerControllerSourceTypePhotoLibrary) {
        directories = {application->photoLibraryDirectory(), application->photoAlbumDirectory()};
    } else if (sourceType_ == UIImagePickerControllerSourceTypeSavedPhotosAlbum) {
        directories = {application->photoAlbumDirectory()};
    }
    photos_ = PhotoLibrary::photosInDirectories(directories);
    setTitle(titleForSource());
    const auto view = libraryView();
    view->titleLabel()->setText(title());
    view->showEmptyText(photos_.empty() ? emptyText() : std::string());
    view->collectionView()->reloadData();
}

std::string UIImagePickerController::titleForSource() const {
    switch (sourceType_) {
    case UIImagePickerControllerSourceTypeCamera: return "Camera";
    case UIImagePickerControllerSourceTypeSavedPhotosAlbum: return "Saved Photos";
    case UIImagePickerControllerSourceTypePhotoLibrary: break;
    }
    return "Photos";
}

std::string UIImagePickerController::emptyText() const {
    if (sourceType_ == UIImagePickerControllerSourceTypeSavedPhotosAlbum) {
        return "No Saved Pictures\n\nPictures you save appear here.";
    }
    const std::string folder = UIApplication::sharedApplication()->photoLibraryDirectory();
    if (!PhotoLibrary::directoryExists(folder)) return "No Photos\n\nThe photo folder " + quoted(folder) + " does not exist.";
    return "No Photos\n\nPut JPEG or PNG pictures in " + quoted(folder) + " to pick them here.";
}

long UIImagePickerController::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, long) {
    return static_cast<long>(photos_.size());
}

std::shared_ptr<UICollectionViewCell> UIImagePickerController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PhotoLibraryCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(PhotoLibraryCell::reuseIdentifier, indexPath));
    const PhotoLibraryItem& photo = photos_.at(static_cast<size_t>(indexPath.item));
    cell->showPhoto(photo.path, photo.fileName, thumbnails_->thumbnailForPath(photo.path));
    return cell;
}

void UIImagePickerController::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                       const NSIndexPath& indexPath) {
    collectionView->deselectItemAtIndexPath(indexPath, false);
    // A tap that lands while the picker is already going away changes nothing.
    if (!isAppearing()) return;
    pickPhotoAtIndex(static_cast<size_t>(indexPath.item));
}

void UIImagePickerController::pickPhotoAtIndex(size_t index) {
    if (index >= photos_.size()) return;
    const PhotoLibraryItem photo = photos_[index];
    const UIImagePtr image = PhotoLibrary::loadPhoto(photo.path, screenPixelSize(), maximumPhotoPixelSize);
    if (!image) {
        showUnreadablePhotoAlert(photo);
        return;
    }
    handOver(image);
}

void UIImagePickerController::handOver(const UIImagePtr& photo) {
    if (const auto listener = delegate()) {
        listener->imagePickerController(shared_from_this(), {{UIImagePickerControllerOriginalImage, photo}});
    } else {
        dismissViewControllerAnimated(true);
    }
}

void UIImagePickerController::showUnreadablePhotoAlert(const PhotoLibraryItem& photo) {
    auto alert = UIAlertController::alertControllerWithTitle(
        "Cannot Open Photo",
        quoted(photo.fileName) + " could not be opened. The file may be damaged, incomplete or too large.",
        UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    presentViewController(alert, true);
}

void UIImagePickerController::cancelTapped(const std::shared_ptr<UIButton>&) {
    if (!isAppearing()) return;
    const auto self = shared_from_this();
    if (const auto listener = delegate()) {
        listener->imagePickerControllerDidCancel(self);
    } else {
        dismissViewControllerAnimated(true);
    }
}

void UIImagePickerController::thumbnailReady(const std::string& path, const UIImagePtr& thumbnail) {
    for (const auto& cell : libraryView()->collectionView()->visibleCells()) {
        const auto photoCell = std::static_pointer_cast<PhotoLibraryCell>(cell);
        if (photoCell->path() == path) photoCell->setThumbnail(thumbnail);
    }
}

bool UIImagePickerController::isShowing(const std::string& path) {
    for (const auto& cell : libraryView()->collectionView()->visibleCells()) {
        if (std::static_pointer_cast<PhotoLibraryCell>(cell)->path() == path) return true;
    }
    return false;
}
