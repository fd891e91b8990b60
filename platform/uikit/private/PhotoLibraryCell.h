#pragma once

#include <memory>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UICollectionViewCell.h"

class UIImageView;
class UILabel;

// A square of the image picker's grid: the photo's thumbnail (a grey tile until it is made, or
// when the file cannot be read) with the file's name along its bottom edge. The name is a label
// of its own so that the user can tell files apart and automation can find the cell by it.
class PhotoLibraryCell : public UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "PhotoLibraryCell";

    void showPhoto(const std::string& path, const std::string& fileName, const UIImagePtr& thumbnail);
    void setThumbnail(const UIImagePtr& thumbnail);

    const std::string& path() const { return path_; }
    std::shared_ptr<UIImageView> thumbnailView() const { return thumbnailView_; }
    std::shared_ptr<UILabel> nameLabel() const { return nameLabel_; }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    void installSubviews();

    std::string path_;
    std::shared_ptr<UIImageView> thumbnailView_;
    std::shared_ptr<UILabel> nameLabel_;
};
