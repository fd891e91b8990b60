/*
 * Shows one library picture in a grid cell: a thumbnail that fills and is clipped to the cell,
 * with a dark strip along the bottom holding the file's name. The subviews are made on first use
 * by showPhoto or setThumbnail, so layout and reuse leave a cell that has never been filled alone.
 * The cell keeps the path it shows, and reuse clears that path along with the picture.
 */
#include "platform/uikit/private/PhotoLibraryCell.h"

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr CGFloat kNameHeight = 16;

}  // namespace

void PhotoLibraryCell::installSubviews() {
    // Makes the call idempotent: both subviews are created together in one pass, so the thumbnail
    // view alone marks the whole set as built.
    if (thumbnailView_) return;
    const auto content = contentView();
    content->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
    content->setClipsToBounds(true);
    thumbnailView_ = std::make_shared<UIImageView>();
    thumbnailView_->setContentMode(UIViewContentModeScaleAspectFill);
    thumbnailView_->setClipsToBounds(true);
    content->addSubview(thumbnailView_);
    nameLabel_ = std::make_shared<UILabel>();
    nameLabel_->setFont(UIFont::systemFontOfSize(10));
    nameLabel_->setTextColor(UIColor::whiteColor());
    nameLabel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.45));
    nameLabel_->setTextAlignment(NSTextAlignmentCenter);
    nameLabel_->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    content->addSubview(nameLabel_);
    // The new subviews have no frames until layoutSubviews places them.
    setNeedsLayout();
}

void PhotoLibraryCell::showPhoto(const std::string& path, const std::string& fileName, const UIImagePtr& thumbnail) {
    installSubviews();
    path_ = path;
    nameLabel_->setText(fileName);
    setThumbnail(thumbnail);
}

void PhotoLibraryCell::setThumbnail(const UIImagePtr& thumbnail) {
    installSubviews();
    thumbnailView_->setImage(thumbnail);
}

void PhotoLibraryCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // Before the first showPhoto or setThumbnail there is nothing to place.
    if (!thumbnailView_) return;
    const CGSize size = bounds().size;
    thumbnailView_->setFrame(CGRectMake(0, 0, size.width, size.height));
    // The name strip lies over the bottom kNameHeight points of the thumbnail; a 120-point cell
    // puts it at y 104.
    nameLabel_->setFrame(CGRectMake(0, size.height - kNameHeight, size.width, kNameHeight));
}

void PhotoLibraryCell::prepareForReuse() {
    UICollectionViewCell::prepareForReuse();
    // Only the path and the picture are cleared; the name is replaced by the next showPhoto.
    path_.clear();
    if (thumbnailView_) thumbnailView_->setImage(nullptr);
}
