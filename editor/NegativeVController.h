#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/PhotoLayerCanvas.h"
#include "editor/StrokeCheckpoints.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIViewController.h"

class NSLayoutConstraint;
class UIButton;
class UIImageView;
class UIScrollView;
class UISlider;
class UITouch;
class UIView;

// The mask editor: the picked photo in a photo layer over an effect layer. Brush strokes erase the
// photo layer so that the effect shows through; every finished stroke is one undo step.
//
// The home screen hands over the picture of its own view's size (the photo aspect-fit and centred
// in it, transparent around it) and the rectangle the photo occupies there, before the view loads.
// The layer container takes that rectangle as its frame, so the picture shows at its own size with
// its origin at the root view's origin: a touch's position in the root view is a position in the
// picture, and that is how strokes are recorded.
class NegativeVController : public UIViewController {
public:
    // A stroke: its points as NSStringFromCGPoint made them, oldest first. A recorded stroke holds at
    // least two points; the undo manager keeps a stroke alive between an undo and its redo.
    using Stroke = std::vector<std::string>;
    using StrokePtr = std::shared_ptr<Stroke>;

    // A touch paints only above this distance from the bottom of the root view.
    static constexpr CGFloat paintingLineInset = 20;
    // The brush indicator is a disc of this diameter whatever the brush width.
    static constexpr CGFloat brushIndicatorSize = 60;

    NegativeVController();
    ~NegativeVController() override;

    std::shared_ptr<NegativeVController> shared_from_this() {
        return std::static_pointer_cast<NegativeVController>(UIViewController::shared_from_this());
    }

    // Handed over by the home screen before the view loads.
    UIImagePtr originalImage() const { return originalImage_; }
    void setOriginalImage(UIImagePtr image) { originalImage_ = std::move(image); }
    CGRect imgaeRect() const;
    void setImgaeRect(CGRect rect);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Actions wired by the storyboard.
    void brushValue(const std::shared_ptr<UISlider>& sender);
    void brushSizeAction(const std::shared_ptr<UIButton>& sender);
    void effectAction(const std::shared_ptr<UIButton>& sender);
    void drawingAction(const std::shared_ptr<UIButton>& sender);
    void saveAction(const std::shared_ptr<UIButton>& sender);

    // The final picture: both layers scaled to the photo's rectangle and blended. nullptr when a
    // layer cannot be scaled.
    UIImagePtr blendfinalImage();
    // Aspect-fill, centred-crop scaling into a new picture of targetSize; nullptr, after the log
    // line "could not scale image", when none comes out.
    static UIImagePtr imageByScalingAndCroppingForSize(const UIImagePtr& image, CGSize targetSize);
    // The effect list: builds the colour table and one thumbnail button per effect in
    // filterscrollView; each button's action applies the effect whose number is its tag.
    void addingcolorScrollview();
    void textcolorClicked(const std::shared_ptr<UIButton>& sender);

    // Wired at set-up to the undo (tag 350) and redo (tag 351) buttons.
    void undoREdoAction(const std::shared_ptr<UIButton>& sender);

    // Painting.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void handleTouches(const UITouchSet& touches, UIEvent* event);
    void trackTouch(const std::shared_ptr<UITouch>& touch);

    // Undo and redo of strokes; only the undo manager calls these.
    void popDrawing();
    void pushDrawing(const StrokePtr& stroke);
    void redrawLastLine(const StrokePtr& stroke);
    void redrawLinePathsInStack();

    // Instance state.
    CGPoint lastPoint() const { return lastPoint_; }
    float currvalSlider() const { return currvalSlider_; }
    UIImagePtr effectImage() const { return effectImage_; }
    UIImagePtr backupImage() const { return backupImage_; }
    const std::vector<UIColorPtr>& colorArray() const { return colorArray_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    std::shared_ptr<UIButton> undo() const { return undo_; }
    std::shared_ptr<UIButton> redo() const { return redo_; }
    std::shared_ptr<UIView> mydragView() const { return mydragView_; }
    UIColorPtr textcolorBackup() const { return textcolorBackup_; }

    // Properties.
    const std::vector<StrokePtr>& stack() const { return stack_; }
    const StrokePtr& pointsArray() const { return pointsArray_; }
    std::shared_ptr<UIView> containerView() const { return containerView_; }
    std::shared_ptr<UIImageView> rearimgView() const { return rearimgView_; }
    std::shared_ptr<UIImageView> frontimgView() const { return frontimgView_; }

    // Outlets, held weakly.
    std::shared_ptr<UIView> brushsizeView() const { return brushsizeView_.lock(); }
    void setBrushsizeView(const std::shared_ptr<UIView>& view) { brushsizeView_ = view; }
    std::shared_ptr<UIView> btnContainerView() const { return btnContainerView_.lock(); }
    void setBtnContainerView(const std::shared_ptr<UIView>& view) { btnContainerView_ = view; }
    std::shared_ptr<UIView> bottomView() const { return bottomView_.lock(); }
    void setBottomView(const std::shared_ptr<UIView>& view) { bottomView_ = view; }
    std::shared_ptr<NSLayoutConstraint> bottomviewBottom() const { return bottomviewBottom_.lock(); }
    void setBottomviewBottom(const std::shared_ptr<NSLayoutConstraint>& constraint) { bottomviewBottom_ = constraint; }
    std::shared_ptr<NSLayoutConstraint> sizeviewbottomCOnstraints() const { return sizeviewbottomCOnstraints_.lock(); }
    void setSizeviewbottomCOnstraints(const std::shared_ptr<NSLayoutConstraint>& constraint) {
        sizeviewbottomCOnstraints_ = constraint;
    }
    std::shared_ptr<NSLayoutConstraint> effectscrolltopConstraints() const { return effectscrolltopConstraints_.lock(); }
    void setEffectscrolltopConstraints(const std::shared_ptr<NSLayoutConstraint>& constraint) {
        effectscrolltopConstraints_ = constraint;
    }
    std::shared_ptr<UIScrollView> filterscrollView() const { return filterscrollView_.lock(); }
    void setFilterscrollView(const std::shared_ptr<UIScrollView>& view) { filterscrollView_ = view; }
    std::shared_ptr<UIView> scrollContainerView() const { return scrollContainerView_.lock(); }
    void setScrollContainerView(const std::shared_ptr<UIView>& view) { scrollContainerView_ = view; }

private:
    // Set-up pieces, in the order viewDidLoad runs them.
    void installUndoRedoButtons();
    void buildLayers();
    void buildBrushIndicator();

    // Panels and the bottom bar.
    void applyBarSelection(const std::shared_ptr<UIButton>& sender);
    void setBrushPanelShown(bool shown);
    void setEffectListShown(bool shown);
    void discardEdit();
    UIImagePtr startEffect() const;

    // Effects.
    UIImagePtr effectThumbnail(size_t index, const UIImagePtr& model) const;
    UIImagePtr appliedEffect(size_t index, const UIImagePtr& source);

    // Strokes.
    bool passesPaintingLine(CGPoint point);
    CGPoint locationInRootView(const UITouchSet& touches);
    void eraseSegment(CGPoint from, CGPoint to);
    void setBarsHidden(bool hidden);
    void updateUndoRedoButtons();
    // Withdraws every undo registration that names this screen.
    void withdrawUndoRegistrations();

    CGPoint lastPoint_{};
    float currvalSlider_ = 0;
    UIImagePtr effectImage_;
    UIImagePtr backupImage_;
    std::vector<UIColorPtr> colorArray_;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UIButton> undo_;
    std::shared_ptr<UIButton> redo_;
    std::shared_ptr<UIView> mydragView_;
    UIColorPtr textcolorBackup_;

    std::vector<StrokePtr> stack_;
    StrokePtr pointsArray_;
    std::weak_ptr<UIView> brushsizeView_;
    std::weak_ptr<UIView> btnContainerView_;
    mutable std::mutex imgaeRectLock_;
    CGRect imgaeRect_{};
    UIImagePtr originalImage_;
    std::weak_ptr<UIView> bottomView_;
    std::shared_ptr<UIView> containerView_;
    std::shared_ptr<UIImageView> rearimgView_;
    std::shared_ptr<UIImageView> frontimgView_;
    std::weak_ptr<NSLayoutConstraint> bottomviewBottom_;
    std::weak_ptr<NSLayoutConstraint> sizeviewbottomCOnstraints_;
    std::weak_ptr<NSLayoutConstraint> effectscrolltopConstraints_;
    std::weak_ptr<UIScrollView> filterscrollView_;
    std::weak_ptr<UIView> scrollContainerView_;

    // Whether the touch now down began above the painting line. Only such a touch's moves and lift
    // extend and record a stroke: a touch that began below the line never touches the list of the
    // stroke before it.
    bool strokeInProgress_ = false;
    // The photo layer's pictures while a finger paints.
    PhotoLayerCanvas photoCanvas_;
    // Part-way pictures of the full redraws that undo makes.
    StrokeCheckpoints strokeCheckpoints_;
};
