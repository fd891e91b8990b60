/*
 * Sets up the mask editor's screen when its view loads: undo and redo buttons in the navigation
 * bar, a container framed by the photo's rectangle that holds the effect layer under the photo
 * layer, a hidden brush indicator disc, and the effect list. Outlets and actions are registered by
 * name with the class registry so the storyboard can wire them. The photo and its rectangle must
 * be handed over before viewDidLoad, since buildLayers reads both. Once the screen is off its
 * navigation stack it withdraws its undo registrations and drops the canvas and checkpoint
 * pictures.
 */
#include "editor/NegativeVController.h"

#include <algorithm>

#include "editor/UIImageEffects.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIImage+Assets.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"

namespace {

// Brush width in points at the start; viewDidLoad copies it into currvalSlider_ before any stroke
// can be drawn.
constexpr float startBrushWidth = 30;

// Runs once at static initialisation, registering the class under UIViewController; each outlet
// name maps to its setter and each action selector to its method, so these strings must match the
// storyboard's names exactly.
const auto registration = ClassRegistry::shared()
                              .registerClass<NegativeVController>("NegativeVController", "UIViewController")
                              .outlet("brushsizeView", &NegativeVController::setBrushsizeView)
                              .outlet("btnContainerView", &NegativeVController::setBtnContainerView)
                              .outlet("bottomView", &NegativeVController::setBottomView)
                              .outlet("bottomviewBottom", &NegativeVController::setBottomviewBottom)
                              .outlet("sizeviewbottomCOnstraints", &NegativeVController::setSizeviewbottomCOnstraints)
                              .outlet("effectscrolltopConstraints", &NegativeVController::setEffectscrolltopConstraints)
                              .outlet("filterscrollView", &NegativeVController::setFilterscrollView)
                              .outlet("scrollContainerView", &NegativeVController::setScrollContainerView)
                              .action("brushValue:", &NegativeVController::brushValue)
                              .action("brushSizeAction:", &NegativeVController::brushSizeAction)
                              .action("effectAction:", &NegativeVController::effectAction)
                              .action("drawingAction:", &NegativeVController::drawingAction)
                              .action("saveAction:", &NegativeVController::saveAction)
                              .action("textcolorClicked:", &NegativeVController::textcolorClicked);

}  // namespace

NegativeVController::NegativeVController() = default;

NegativeVController::~NegativeVController() = default;

// Reads and writes share imgaeRectLock_, so a read never sees a rectangle half written by another
// thread.
CGRect NegativeVController::imgaeRect() const {
    const std::lock_guard lock(imgaeRectLock_);
    return imgaeRect_;
}

void NegativeVController::setImgaeRect(CGRect rect) {
    const std::lock_guard lock(imgaeRectLock_);
    imgaeRect_ = rect;
}

void NegativeVController::viewDidLoad() {
    UIViewController::viewDidLoad();
    installUndoRedoButtons();
    // No strokes are recorded yet, so undo starts from an empty history.
    stack_.clear();
    if (const auto navigation = navigationController()) navigation->interactivePopGestureRecognizer()->setEnabled(false);
    if (const auto panel = brushsizeView()) {
        const auto layer = panel->layer();
        layer->setShadowColor(UIColor::blackColor()->CGColor());
        layer->setShadowOffset(CGSizeMake(1, 0));
        layer->setShadowRadius(3);
        layer->setShadowOpacity(1.0);
    }
    currvalSlider_ = startBrushWidth;
    // buildLayers must run before buildBrushIndicator, which adds the indicator to the container
    // that buildLayers creates.
    buildLayers();
    buildBrushIndicator();
    addingcolorScrollview();
    // Done last, so the bottom bar sits above the container added by buildLayers.
    if (const auto bar = bottomView()) view()->bringSubviewToFront(bar);
}

void NegativeVController::installUndoRedoButtons() {
    // A 100 by 44 title view holds both 35-point buttons side by side, undo at x 0 and redo at x
    // 50.
    customView_ = std::make_shared<UIView>(CGRectMake(0, 0, 100, 44));
    undo_ = std::make_shared<UIButton>(CGRectMake(0, 4, 35, 35));
    // The tags, 350 for undo and 351 for redo, are how undoREdoAction tells the two buttons apart.
    undo_->setTag(350);
    redo_ = std::make_shared<UIButton>(CGRectMake(50, 4, 35, 35));
    redo_->setTag(351);
    undo_->setImage(UIImageNamed("undobtn"), UIControlStateNormal);
    redo_->setImage(UIImageNamed("redobtn"), UIControlStateNormal);
    const auto self = shared_from_this();
    for (const auto& button : {undo_, redo_}) {
        button->addTarget(self, &NegativeVController::undoREdoAction, UIControlEventTouchUpInside);
        // Both start disabled because there is nothing to undo or redo yet.
        button->setEnabled(false);
    }
    customView_->insertSubview(undo_, 0);
    customView_->insertSubview(redo_, 1);
    navigationItem()->setTitleView(customView_);
}

void NegativeVController::buildLayers() {
    // The container takes the photo's rectangle as its frame, and both image views fill its
    // bounds, so the two layers share one origin and size.
    containerView_ = std::make_shared<UIView>(imgaeRect());
    frontimgView_ = std::make_shared<UIImageView>(containerView_->bounds());
    rearimgView_ = std::make_shared<UIImageView>(containerView_->bounds());
    for (const auto& layerView : {frontimgView_, rearimgView_}) {
        layerView->setUserInteractionEnabled(true);
        layerView->setContentMode(UIViewContentModeScaleAspectFill);
    }
    view()->addSubview(containerView_);
    // Rear goes in first, so the photo layer lies above the effect layer and erasing it reveals
    // the effect.
    containerView_->addSubview(rearimgView_);
    containerView_->addSubview(frontimgView_);

    effectImage_ = startEffect();
    rearimgView_->setImage(effectImage_);
    frontimgView_->setImage(originalImage_);
    // backupImage_ keeps the untouched photo beside the layer that strokes will erase.
    backupImage_ = originalImage_;
}

void NegativeVController::buildBrushIndicator() {
    // Starts one diameter left of the container's origin and hidden, so it is out of sight until
    // painting shows it.
    mydragView_ = std::make_shared<UIView>(CGRectMake(-brushIndicatorSize, 0, brushIndicatorSize, brushIndicatorSize));
    mydragView_->setBackgroundColor(UIColor::redColor()->colorWithAlphaComponent(0.3));
    const auto layer = mydragView_->layer();
    // A corner radius of half the side, 30 for the 60-point square, turns it into a disc.
    layer->setCornerRadius(brushIndicatorSize / 2);
    mydragView_->setClipsToBounds(true);
    mydragView_->setHidden(true);
    layer->setShadowColor(UIColor::blackColor()->CGColor());
    layer->setShadowOffset(CGSizeMake(5, 5));
    layer->setShadowRadius(5);
    layer->setShadowOpacity(1.0);
    containerView_->addSubview(mydragView_);
}

// The white-tinted light blur of the picture that the editor starts with, and returns to on discard.
UIImagePtr NegativeVController::startEffect() const {
    // A radius of 12 means a blur, so an upright picture within the size limits takes
    // UIImageEffects' single-pass composeEffect route.
    return UIImageEffects::imageByApplyingLightEffectToImage(originalImage_, UIColor::colorWithWhite(1.0, 0.3), 12);
}

// Leaving the navigation stack ends the edit: from then on nothing in the shared undo manager may
// reach this screen. Being covered by a presented screen (the share screen) keeps the edit, so
// only a screen that is no longer on its navigation stack lets go.
void NegativeVController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    const auto navigation = navigationController();
    // Without a navigation controller nothing is withdrawn or cleared.
    if (!navigation) return;
    const auto& stackOfScreens = navigation->viewControllers();
    // True once the screen has been popped or replaced; being covered by a presented screen leaves
    // it on the stack.
    if (std::find(stackOfScreens.begin(), stackOfScreens.end(), shared_from_this()) == stackOfScreens.end()) {
        withdrawUndoRegistrations();
        // Clearing both lets go of their bitmaps, and of the photo and strokes that the
        // checkpoints hold.
        photoCanvas_.clear();
        strokeCheckpoints_.clear();
    }
}

void NegativeVController::withdrawUndoRegistrations() {
    // Only registrations whose target is this screen are removed; others in the shared manager
    // stay.
    if (const auto manager = undoManager()) manager->removeAllActionsWithTarget(shared_from_this());
}
