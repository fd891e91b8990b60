#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/PickedImageReceiver.h"
#include "controls/TamblorStickerViewDelegate.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/Forward.h"
#include "platform/uikit/UICollectionViewDataSource.h"
#include "platform/uikit/UICollectionViewDelegate.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIViewController.h"

class DemoView;
class NSCoder;
class TamblorStickerView;

// The text editor: the picture handed over by the home screen, zoomable in its frame, with text
// stickers above it that the user types, selects, moves, turns, styles and closes. Save renders the
// frame with its stickers and hands the picture to the share screen.
//
// The view tree of the picture, from outside in: imageContainerView (storyboard) >
// maincontainerView (the picture frame, what save renders) > containerView > scroller >
// userImageView. The sticker views are subviews of maincontainerView above containerView, so they
// do not zoom or pan with the picture.
//
// A text sticker and its label share one tag, taken from count (1, 2, 3 ...) and never reused. The
// selected sticker is every entry of allStickerView whose tag equals tagValue, and the selected
// labels are every entry of stickerLblArr with that tag; tag 0 matches nothing. Closed stickers
// stay in both lists until the work is discarded.
//
// Three panels slide up from the bottom through their bottom constraints (root.bottom =
// panel.bottom + constant): the colour-slider panel, the in-view discard alert and the font panel.
// Every panel animation sets all three constants, so at most one panel is up.
class TextViewController : public UIViewController,
                           public UICollectionViewDataSource,
                           public UICollectionViewDelegateFlowLayout,
                           public UIScrollViewDelegate,
                           public UITextViewDelegate,
                           public UIGestureRecognizerDelegate,
                           public TamblorStickerViewDelegate,
                           public PickedImageReceiver {
public:
    // Panel constants of the bottom constraints.
    static constexpr CGFloat multiColorHiddenConstant = -210;
    static constexpr CGFloat multiColorShownConstant = 210;
    static constexpr CGFloat alertHiddenConstant = -250;
    static constexpr CGFloat alertShownConstant = 0;
    static constexpr CGFloat fontHiddenConstant = -250;
    static constexpr CGFloat fontShownConstant = 0;
    static constexpr double panelAnimationDuration = 0.5;
    static constexpr double quickHideDuration = 0.1;
    // The picture starts at the smallest zoom scale, so a pinch can only enlarge it, up to 2.5 times.
    static constexpr CGFloat pictureMinimumZoomScale = 4;
    static constexpr CGFloat pictureMaximumZoomScale = 10;
    // How long after loading the text-entry overlay comes up.
    static constexpr double textEntryStartDelay = 0.1;
    // A sticker's label is measured 60 points in from each side of the picture, and its handles
    // are 30-point squares.
    static constexpr CGFloat stickerLabelInset = 60;
    static constexpr CGFloat stickerLabelTop = 30;
    static constexpr CGFloat stickerHandleSize = 30;
    static constexpr const char* stickerFontName = "Rubik-Bold";

    // Both initialisers give every field its starting value and create the screen's own views; the
    // plain one stands for the code initialiser, the other for the archive (storyboard) one.
    TextViewController();
    explicit TextViewController(NSCoder& coder);
    ~TextViewController() override;

    std::shared_ptr<TextViewController> shared_from_this() {
        return std::static_pointer_cast<TextViewController>(UIViewController::shared_from_this());
    }

    // Screen set-up (TextViewController.cpp). The scene is laid out for the device before
    // viewDidLoad, because the set-up reads the sizes of the storyboard's views once, at load.
    void loadView() override;
    void viewDidLoad() override;
    void setupPictureViews();
    std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>& scrollView) override;

    // The picture to edit, set by the home screen before the view loads.
    UIImagePtr userpickerImage() const { return userpickerImage_; }
    void setUserpickerImage(UIImagePtr image) override { userpickerImage_ = std::move(image); }

    // Text entry and text stickers (+TextEntry.cpp, +Stickers.cpp).
    void setupTextBox();
    void textviewcrossBtn(const std::shared_ptr<UIButton>& sender);
    void textviewdoneBtn(const std::shared_ptr<UIButton>& sender);
    static bool isTextNotBlank(const std::shared_ptr<UITextView>& textView);
    static CGFloat labelHeight(const std::string& text, const UIFontPtr& font, CGFloat width);
    void addTextSticker(const std::string& text);
    void myviewTapped(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
    void doubleTapped(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
    void viewforImageTap(const std::shared_ptr<UITapGestureRecognizer>& recognizer);

    // Tool strip and font list (+Tools.cpp, +Fonts.cpp): the screen serves both collection views.
    long numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                  const NSIndexPath& indexPath) override;
    CGSize sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                  const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                  const NSIndexPath& indexPath) override;
    // The Add tool's start of text entry.
    void startTextEntry();

    // Styling sliders (+Sliders.cpp).
    void setupSliders();
    void opacitySliderAction(const std::shared_ptr<UISlider>& sender);
    void shadowSliderAction(const std::shared_ptr<UISlider>& sender);
    void SpacingVSliderAction(const std::shared_ptr<UISlider>& sender);
    void SpacingHSliderAction(const std::shared_ptr<UISlider>& sender);
    void sizeSliderAction(const std::shared_ptr<UISlider>& sender);

    // Font panel (+Fonts.cpp): the font list's cells and choice, which the collection-view methods
    // hand over to, and the panel's two buttons.
    std::shared_ptr<UICollectionViewCell> fontCellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                     const NSIndexPath& indexPath);
    void didSelectFontAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath);
    void fontViewdoneBtn(const std::shared_ptr<UIButton>& sender);
    void fontViewcrossBtn(const std::shared_ptr<UIButton>& sender);

    // Colour dots (+Colors.cpp).
    void setupColorDots();
    void buildColorDots();
    void buttonTappedWithSender(const std::shared_ptr<UIButton>& sender);
    void centerColorDot(const std::shared_ptr<UIButton>& dot);

    // Save, back and discard (+Save.cpp).
    void saveBtn(const std::shared_ptr<UIButton>& sender);
    static UIImagePtr renderImage(const std::shared_ptr<UIView>& view);
    void showShareScreen();
    void backBtn(const std::shared_ptr<UIButton>& sender);
    void DiscardBtn(const std::shared_ptr<UIButton>& sender);
    void cancelBtn(const std::shared_ptr<UIButton>& sender);
    void backToFirstView(const std::shared_ptr<UIButton>& sender);

    // The panel animations (+Panels.cpp).
    void hidePanelsAnimation();
    void quickHideAnimation();
    void fontPanelUpAnimation();
    void fontPanelDownAnimation();
    void sizeSliderAfterTextEntryAnimation();
    void colorSliderPanelUpAnimation();
    void alertUpAnimation();

    // Outlets, held weakly.
    std::shared_ptr<NSLayoutConstraint> multicolorBottomConst() const { return multicolorBottomConst_.lock(); }
    void setMulticolorBottomConst(const std::shared_ptr<NSLayoutConstraint>& constraint) { multicolorBottomConst_ = constraint; }
    std::shared_ptr<UIView> multiColorView() const { return multiColorView_.lock(); }
    void setMultiColorView(const std::shared_ptr<UIView>& view) { multiColorView_ = view; }
    std::shared_ptr<UISlider> SpacingHSlider() const { return SpacingHSlider_.lock(); }
    void setSpacingHSlider(const std::shared_ptr<UISlider>& slider) { SpacingHSlider_ = slider; }
    std::shared_ptr<UISlider> SpacingVSlider() const { return SpacingVSlider_.lock(); }
    void setSpacingVSlider(const std::shared_ptr<UISlider>& slider) { SpacingVSlider_ = slider; }
    std::shared_ptr<UISlider> shadowSlider() const { return shadowSlider_.lock(); }
    void setShadowSlider(const std::shared_ptr<UISlider>& slider) { shadowSlider_ = slider; }
    std::shared_ptr<UISlider> opacitySlider() const { return opacitySlider_.lock(); }
    void setOpacitySlider(const std::shared_ptr<UISlider>& slider) { opacitySlider_ = slider; }
    std::shared_ptr<UISlider> sizeSlider() const { return sizeSlider_.lock(); }
    void setSizeSlider(const std::shared_ptr<UISlider>& slider) { sizeSlider_ = slider; }
    std::shared_ptr<UIView> colorView() const { return colorView_.lock(); }
    void setColorView(const std::shared_ptr<UIView>& view) { colorView_ = view; }
    std::shared_ptr<NSLayoutConstraint> alertViewBottomConst() const { return alertViewBottomConst_.lock(); }
    void setAlertViewBottomConst(const std::shared_ptr<NSLayoutConstraint>& constraint) { alertViewBottomConst_ = constraint; }
    std::shared_ptr<UIView> alertView() const { return alertView_.lock(); }
    void setAlertView(const std::shared_ptr<UIView>& view) { alertView_ = view; }
    std::shared_ptr<UIView> fontView() const { return fontView_.lock(); }
    void setFontView(const std::shared_ptr<UIView>& view) { fontView_ = view; }
    std::shared_ptr<UICollectionView> fontCollection() const { return fontCollection_.lock(); }
    void setFontCollection(const std::shared_ptr<UICollectionView>& view) { fontCollection_ = view; }
    std::shared_ptr<NSLayoutConstraint> fontViewbottomConst() const { return fontViewbottomConst_.lock(); }
    void setFontViewbottomConst(const std::shared_ptr<NSLayoutConstraint>& constraint) { fontViewbottomConst_ = constraint; }
    std::shared_ptr<UIView> textView() const { return textView_.lock(); }
    void setTextView(const std::shared_ptr<UIView>& view) { textView_ = view; }
    std::shared_ptr<UIView> imageContainerView() const { return imageContainerView_.lock(); }
    void setImageContainerView(const std::shared_ptr<UIView>& view) { imageContainerView_ = view; }
    std::shared_ptr<UICollectionView> btnCollection() const { return btnCollection_.lock(); }
    void setBtnCollection(const std::shared_ptr<UICollectionView>& view) { btnCollection_ = view; }
    std::shared_ptr<UIView> backbtnView() const { return backbtnView_.lock(); }
    void setBackbtnView(const std::shared_ptr<UIView>& view) { backbtnView_ = view; }

    // The screen's own views and state.
    const std::shared_ptr<UIScrollView>& buttonScrollView() const { return buttonScrollView_; }
    const std::shared_ptr<DemoView>& demoView() const { return demoView_; }
    long collectBtnIndex() const { return collectBtnIndex_; }
    void setCollectBtnIndex(long index) { collectBtnIndex_ = index; }
    const std::shared_ptr<UITextView>& textBox() const { return textBox_; }
    const std::shared_ptr<UIView>& containerView() const { return containerView_; }
    const std::shared_ptr<UIView>& maincontainerView() const { return maincontainerView_; }
    const std::shared_ptr<UIImageView>& userImageView() const { return userImageView_; }
    const std::shared_ptr<UIScrollView>& scroller() const { return scroller_; }
    long tagValue() const { return tagValue_; }
    void setTagValue(long tag) { tagValue_ = tag; }
    bool stickertagVar() const { return stickertagVar_; }
    void setStickertagVar(bool editing) { stickertagVar_ = editing; }
    long doubleTag() const { return doubleTag_; }
    const std::vector<std::shared_ptr<TamblorStickerView>>& allStickerView() const { return allStickerView_; }
    long count() const { return count_; }
    const std::shared_ptr<TamblorStickerView>& tamblorstickerView() const { return tamblorstickerView_; }
    const std::shared_ptr<UILabel>& stickerLbl() const { return stickerLbl_; }
    const std::vector<std::shared_ptr<UILabel>>& stickerLblArr() const { return stickerLblArr_; }

    // The selection rule: every sticker, or every label, whose tag equals `tag`, in list order.
    std::vector<std::shared_ptr<TamblorStickerView>> stickersTagged(long tag) const;
    std::vector<std::shared_ptr<UILabel>> labelsTagged(long tag) const;

private:
    // Sets the three panel constants, brings `front` (if any) to the front of the root view and
    // lays the root view out, inside an animation of `duration`.
    void animatePanels(double duration, CGFloat multicolorConstant, CGFloat alertConstant, CGFloat fontConstant,
                       const std::shared_ptr<UIView>& front);
    // The overlay's done with text while an existing sticker is being edited.
    void rewriteEditedSticker(const std::string& text);
    // Gives a sticker its close and rotate images and its 30-point handles, and shows them.
    static void showHandles(TamblorStickerView& sticker, const char* closeImage, const char* rotateImage);
    // Takes every sticker out of its editing state: no outline, no handles; save also switches
    // flipping off.
    void hideEveryStickersHandles(bool disablingFlip);

    std::weak_ptr<NSLayoutConstraint> multicolorBottomConst_;
    std::weak_ptr<UIView> multiColorView_;
    std::weak_ptr<UISlider> SpacingHSlider_;
    std::weak_ptr<UISlider> SpacingVSlider_;
    std::weak_ptr<UISlider> shadowSlider_;
    std::weak_ptr<UISlider> opacitySlider_;
    std::weak_ptr<UISlider> sizeSlider_;
    std::weak_ptr<UIView> colorView_;
    std::weak_ptr<NSLayoutConstraint> alertViewBottomConst_;
    std::weak_ptr<UIView> alertView_;
    std::weak_ptr<UIView> fontView_;
    std::weak_ptr<UICollectionView> fontCollection_;
    std::weak_ptr<NSLayoutConstraint> fontViewbottomConst_;
    std::weak_ptr<UIView> textView_;
    std::weak_ptr<UIView> imageContainerView_;
    std::weak_ptr<UICollectionView> btnCollection_;
    std::weak_ptr<UIView> backbtnView_;
    std::shared_ptr<UIScrollView> buttonScrollView_;
    const std::shared_ptr<DemoView> demoView_;
    long collectBtnIndex_ = 0;
    std::shared_ptr<UITextView> textBox_;
    std::shared_ptr<UIView> containerView_;
    std::shared_ptr<UIView> maincontainerView_;
    UIImagePtr userpickerImage_;
    std::shared_ptr<UIImageView> userImageView_;
    std::shared_ptr<UIScrollView> scroller_;
    long tagValue_ = 0;
    bool stickertagVar_ = false;
    long doubleTag_ = 0;
    std::vector<std::shared_ptr<TamblorStickerView>> allStickerView_;
    long count_ = 1;
    std::shared_ptr<TamblorStickerView> tamblorstickerView_;
    std::shared_ptr<UILabel> stickerLbl_;
    std::vector<std::shared_ptr<UILabel>> stickerLblArr_;
};
