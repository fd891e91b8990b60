#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIView.h"

// One item's view in a collection view. Its subviews go in the content view, which fills the
// cell and is made on first use (a view cannot be added to a cell still being constructed). The collection view makes cells from the prototype registered for a reuse identifier,
// keeps those that scroll away for reuse, and sets their selected state as the selection changes.
class UICollectionViewCell : public UIView {
public:
    UICollectionViewCell();
    explicit UICollectionViewCell(CGRect frame);

    std::shared_ptr<UIView> contentView();
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    bool isSelected() const { return selected_; }
    // Subclasses that restyle themselves for the selection override this and call it first.
    virtual void setSelected(bool selected) { selected_ = selected; }

    // Called when the cell is about to be handed out again; the base does nothing.
    virtual void prepareForReuse() {}

private:
    friend class UICollectionView;

    std::shared_ptr<UIView> contentView_;
    std::string reuseIdentifier_;
    bool selected_ = false;
};
