/*
 * Builds the text editor's view controller. It registers the controller with its storyboard
 * outlets and actions, creates the views it owns and wires the tool and font collections. It also
 * lays the chosen picture into a zoomable frame that stickers sit on. viewDidLoad sets up the
 * sliders, colour dots and text box, then schedules the text-entry overlay to open.
 * maincontainerView_ holds containerView_, whose scroll view holds the image view; stickers are
 * added to maincontainerView_ beside them. stickersTagged and labelsTagged are the lookups the
 * other parts use to reach the stickers and labels sharing a tag.
 */
#include "text/TextViewController.h"

#include "controls/TamblorStickerView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/AVMakeRect.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITextView.h"
#include "text/DemoView.h"

namespace {

// Built while this file's statics are initialised. Each outlet name is paired with the setter that
// stores that storyboard view, and each action name, ending in a colon for its one sender, with
// the handler it calls.
const auto registration = ClassRegistry::shared()
                              .registerClass<TextViewController>("TextViewController", "UIViewController")
                              .outlet("multicolorBottomConst", &TextViewController::setMulticolorBottomConst)
                              .outlet("multiColorView", &TextViewController::setMultiColorView)
                              .outlet("SpacingHSlider", &TextViewController::setSpacingHSlider)
                              .outlet("SpacingVSlider", &TextViewController::setSpacingVSlider)
                              .outlet("shadowSlider", &TextViewController::setShadowSlider)
                              .outlet("opacitySlider", &TextViewController::setOpacitySlider)
                              .outlet("sizeSlider", &TextViewController::setSizeSlider)
                              .outlet("colorView", &TextViewController::setColorView)
                              .outlet("alertViewBottomConst", &TextViewController::setAlertViewBottomConst)
                              .outlet("alertView", &TextViewController::setAlertView)
                              .outlet("fontView", &TextViewController::setFontView)
                              .outlet("fontCollection", &TextViewController::setFontCollection)
                              .outlet("fontViewbottomConst", &TextViewController::setFontViewbottomConst)
                              .outlet("textView", &TextViewController::setTextView)
                              .outlet("imageContainerView", &TextViewController::setImageContainerView)
                              .outlet("btnCollection", &TextViewController::setBtnCollection)
                              .outlet("backbtnView", &TextViewController::setBackbtnView)
                              .action("textviewdoneBtn:", &TextViewController::textviewdoneBtn)
                              .action("textviewcrossBtn:", &TextViewController::textviewcrossBtn)
                              .action("opacitySliderAction:", &TextViewController::opacitySliderAction)
                              .action("shadowSliderAction:", &TextViewController::shadowSliderAction)
                              .action("SpacingVSliderAction:", &TextViewController::SpacingVSliderAction)
                              .action("SpacingHSliderAction:", &TextViewController::SpacingHSliderAction)
                              .action("sizeSliderAction:", &TextViewController::sizeSliderAction)
                              .action("fontViewdoneBtn:", &TextViewController::fontViewdoneBtn)
                              .action("fontViewcrossBtn:", &TextViewController::fontViewcrossBtn)
                              .action("buttonTappedWithSender:", &TextViewController::buttonTappedWithSender)
                              .action("saveBtn:", &TextViewController::saveBtn)
                              .action("backBtn:", &TextViewController::backBtn)
                              .action("DiscardBtn:", &TextViewController::DiscardBtn)
                              .action("cancelBtn:", &TextViewController::cancelBtn)
                              .action("backToFirstView:", &TextViewController::backToFirstView);

}  // namespace

// Every owned view is made here, so members such as textBox_, maincontainerView_ and
// buttonScrollView_ start non-null and are used unchecked elsewhere, while storyboard outlets are
// checked before each use.
TextViewController::TextViewController()
    : buttonScrollView_(std::make_shared<UIScrollView>()),
      demoView_(DemoView::create()),
      textBox_(std::make_shared<UITextView>()),
      containerView_(std::make_shared<UIView>()),
      maincontainerView_(std::make_shared<UIView>()),
      userpickerImage_(std::make_shared<UIImage>()),
      userImageView_(std::make_shared<UIImageView>()),
      scroller_(std::make_shared<UIScrollView>()),
      tamblorstickerView_(std::make_shared<TamblorStickerView>()),
      stickerLbl_(std::make_shared<UILabel>()) {}

// The coder is not read: a storyboard-made instance starts like one made in code, and its outlets
// arrive through the setters registered above.
TextViewController::TextViewController(NSCoder&) : TextViewController() {}

TextViewController::~TextViewController() = default;

void TextViewController::loadView() {
    UIViewController::loadView();
    // The set-up reads the sizes of the storyboard's views once, so the constraints must have
    // placed them for this device before it runs.
    if (const auto root = view()) root->layoutIfNeeded();
}

void TextViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const auto self = shared_from_this();
    // The tool row and font list share this controller as delegate and data source; their
    // callbacks tell the two apart by comparing with fontCollection().
    if (const auto tools = btnCollection()) {
        tools->setDelegate(self);
        tools->setDataSource(self);
        tools->reloadData();
    }
    if (const auto fonts = fontCollection()) {
        fonts->setDelegate(self);
        fonts->setDataSource(self);
        fonts->reloadData();
    }
    if (const auto backView = backbtnView()) {
        const auto layer = backView->layer();
        layer->setShadowColor(UIColor::blackColor()->CGColor());
        layer->setShadowOffset(CGSizeMake(1, 1));
        layer->setShadowOpacity(0.1);
        layer->setShadowRadius(5);
        layer->setCornerRadius(5);
    }
    // The overlay starts hidden; the delayed block below shows it.
    if (const auto overlay = textView()) overlay->setHidden(true);
    // Besides setting the sliders up, this puts demoView_ into the multi-colour panel, sized to
    // that panel.
    setupSliders();
    buttonScrollView_->setHidden(true);
    setupColorDots();
    // This reads the overlay's size, which the layout pass in loadView has already settled.
    setupTextBox();
    // The user lands in the text-entry overlay a moment after the screen loads, unless a sticker's
    // text is already being edited by then. The block keeps the screen alive until it has run.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(textEntryStartDelay * NSEC_PER_SEC)),
                   dispatch_get_main_queue(), [self] {
                       if (self->stickertagVar_) return;
                       self->textBox_->becomeFirstResponder();
                       if (const auto overlay = self->textView()) overlay->setHidden(false);
                   });
    // A tap on the picture, away from the stickers in front of it, hides every sticker's handles
    // through viewforImageTap.
    const auto pictureTap = std::make_shared<UITapGestureRecognizer>();
    pictureTap->addTarget(self, &TextViewController::viewforImageTap);
    pictureTap->setNumberOfTapsRequired(1);
    containerView_->addGestureRecognizer(pictureTap);
    // Runs last because it first empties imageContainerView and then builds the picture frame
    // inside it.
    setupPictureViews();
}

void TextViewController::setupPictureViews() {
    const auto area = imageContainerView();
    if (!area) return;
    // The subviews are copied first, because each removal changes the list being walked; a
    // repeated call so starts from an empty area.
    for (const auto& subview : std::vector(area->subviews())) subview->removeFromSuperview();

    const CGSize areaSize = area->bounds().size;
    // The frame keeps the picture's aspect ratio inside the area; e.g. a 2000×1000 picture in a
    // 300×400 area gives 300×150 at y 125, centred.
    maincontainerView_->setFrame(AVMakeRectWithAspectRatioInsideRect(
        userpickerImage_->size(), CGRectMake(0, 0, areaSize.width, areaSize.height)));
    maincontainerView_->setCenter(CGPointMake(areaSize.width / 2, areaSize.height / 2));
    area->addSubview(maincontainerView_);
    // Clipping keeps stickers dragged past the picture's edge from drawing over the rest of the
    // screen.
    maincontainerView_->setClipsToBounds(true);
    area->setClipsToBounds(true);
    maincontainerView_->setUserInteractionEnabled(true);

    userImageView_->setUserInteractionEnabled(true);
    userImageView_->setContentMode(UIViewContentModeScaleAspectFit);
    userImageView_->setAccessibilityIgnoresInvertColors(true);
    containerView_->setFrame(maincontainerView_->bounds());
    scroller_->setFrame(containerView_->bounds());
    scroller_->setDelegate(shared_from_this());
    scroller_->setMinimumZoomScale(pictureMinimumZoomScale);
    scroller_->setMaximumZoomScale(pictureMaximumZoomScale);
    scroller_->setZoomScale(pictureMinimumZoomScale);
    // Set after the zoom scale, so that the image view exactly covers the container at that scale.
    userImageView_->setFrame(containerView_->bounds());
    maincontainerView_->addSubview(containerView_);
    containerView_->addSubview(scroller_);
    userImageView_->setImage(userpickerImage_);
    scroller_->addSubview(userImageView_);
}

// Only the image view zooms; stickers sit in maincontainerView_, outside the scroll view, so they
// keep their size while the picture is pinched.
std::shared_ptr<UIView> TextViewController::viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) {
    return userImageView_;
}

// Scans every sticker and returns a new list. Since each tag comes from count_, the list normally
// holds one sticker, and it is empty for a tag no sticker has.
std::vector<std::shared_ptr<TamblorStickerView>> TextViewController::stickersTagged(long tag) const {
    std::vector<std::shared_ptr<TamblorStickerView>> stickers;
    for (const auto& sticker : allStickerView_) {
        if (sticker->tag() == tag) stickers.push_back(sticker);
    }
    return stickers;
}

// The same scan over the labels; callers loop over the result, so an unknown tag makes their
// changes do nothing.
std::vector<std::shared_ptr<UILabel>> TextViewController::labelsTagged(long tag) const {
    std::vector<std::shared_ptr<UILabel>> labels;
    for (const auto& label : stickerLblArr_) {
        if (label->tag() == tag) labels.push_back(label);
    }
    return labels;
}
