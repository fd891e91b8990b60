#include "editor/NegativeVController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/NSStringGeometry.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr long undoButtonTag = 350;
constexpr long redoButtonTag = 351;
constexpr double barTransitionDuration = 0.6;
// How far the bottom bar's constraint moves it out of the way while a finger paints.
constexpr CGFloat bottomBarPaintingConstant = 200;

// Draws into a new transparent context of the picture's size at the screen's scale and answers
// its image, or nullptr when no context could be had (an empty size, no memory): then nothing may
// be drawn, but the begin still holds a place on the stack and is ended.
UIImagePtr renderPicture(CGSize size, const std::function<void(const CGContextRef&)>& draw) {
    const CGContextRef previous = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    const CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || context == previous) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    draw(context);
    UIImagePtr picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

void prepareEraser(const CGContextRef& context, float width) {
    CGContextSetLineCap(context, kCGLineCapRound);
    CGContextSetLineWidth(context, width);
    CGContextSetBlendMode(context, kCGBlendModeClear);
}

void strokeSegment(const CGContextRef& context, CGPoint from, CGPoint to) {
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, from.x, from.y);
    CGContextAddLineToPoint(context, to.x, to.y);
    CGContextStrokePath(context);
}

// Each segment is stroked on its own, as the live painting made it.
void strokeRecordedStroke(const CGContextRef& context, const NegativeVController::Stroke& stroke) {
    for (size_t i = 0; i + 1 < stroke.size(); ++i) {
        strokeSegment(context, CGPointFromString(stroke[i]), CGPointFromString(stroke[i + 1]));
    }
}

}  // namespace

bool NegativeVController::passesPaintingLine(CGPoint point) {
    return point.y < view()->bounds().size.height - paintingLineInset;
}

CGPoint NegativeVController::locationInRootView(const UITouchSet& touches) {
    return touches.front()->locationInView(view());
}

void NegativeVController::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (touches.empty()) return;
    const CGPoint point = locationInRootView(touches);
    lastPoint_ = point;
    strokeInProgress_ = passesPaintingLine(point);
    if (!strokeInProgress_) return;
    mydragView_->setHidden(false);
    handleTouches(touches, event);
    pointsArray_ = std::make_shared<Stroke>();
    pointsArray_->push_back(NSStringFromCGPoint(point));
    eraseSegment(point, point);
    setBarsHidden(true);
}

void NegativeVController::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (touches.empty() || !strokeInProgress_) return;
    const CGPoint point = locationInRootView(touches);
    if (!passesPaintingLine(point)) return;
    handleTouches(touches, event);
    eraseSegment(lastPoint_, point);
    lastPoint_ = point;
    pointsArray_->push_back(NSStringFromCGPoint(point));
}

// A stroke is recorded only when the finger lifts above the painting line; the lift-off point
// itself is never drawn.
void NegativeVController::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (touches.empty() || !strokeInProgress_) return;
    strokeInProgress_ = false;
    if (!passesPaintingLine(locationInRootView(touches))) return;
    handleTouches(touches, event);
    mydragView_->setHidden(true);
    if (pointsArray_->size() == 1) pointsArray_->push_back(NSStringFromCGPoint(lastPoint_));
    stack_.push_back(pointsArray_);
    if (const auto manager = undoManager()) manager->registerUndoWithTarget(shared_from_this(), &NegativeVController::popDrawing);
    updateUndoRedoButtons();
    setBarsHidden(false);
    if (const auto bar = bottomView()) view()->bringSubviewToFront(bar);
}

void NegativeVController::handleTouches(const UITouchSet& touches, UIEvent* event) {
    if (!event || event->type() != UIEventTypeTouches) return;
    for (const auto& touch : touches) trackTouch(touch);
}

// The indicator is centred under the finger.
void NegativeVController::trackTouch(const std::shared_ptr<UITouch>& touch) {
    const CGPoint center = touch->locationInView(containerView_);
    mydragView_->setFrame(CGRectMake(center.x, center.y, brushIndicatorSize, brushIndicatorSize));
    mydragView_->layer()->setCornerRadius(brushIndicatorSize / 2);
    mydragView_->setClipsToBounds(true);
    mydragView_->setCenter(center);
}

// Every painting event gives the photo layer a new picture with one more segment cleared. The
// canvas makes it for the cost of the segment's pixels; a picture it cannot continue is rendered
// anew, which comes to the same pixels.
void NegativeVController::eraseSegment(CGPoint from, CGPoint to) {
    if (!originalImage_) return;
    const CGSize size = originalImage_->size();
    const UIImagePtr current = frontimgView_->image();
    const float width = currvalSlider_;
    const auto erase = [&](const CGContextRef& context) {
        prepareEraser(context, width);
        strokeSegment(context, from, to);
    };
    const CGFloat reach = width / 2;
    const CGRect changed = CGRectMake(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                                      std::fabs(to.x - from.x) + width, std::fabs(to.y - from.y) + width);
    UIImagePtr erased = photoCanvas_.drawnOver(current, size, UIGraphicsMainScreenScale(), changed, erase);
    if (!erased) {
        erased = renderPicture(size, [&](const CGContextRef& context) {
            if (current) current->drawInRect(CGRectMake(0, 0, size.width, size.height));
            erase(context);
        });
    }
    if (erased) frontimgView_->setImage(erased);
}

void NegativeVController::setBarsHidden(bool hidden) {
    if (const auto navigation = navigationController()) {
        UIView::transitionWithView(navigation->navigationBar(), barTransitionDuration,
                                   UIViewAnimationOptionTransitionCrossDissolve,
                                   [navigation, hidden] { navigation->setNavigationBarHidden(hidden); }, {});
    }
    const auto bar = bottomView();
    const auto constraint = bottomviewBottom();
    if (bar && constraint) {
        UIView::transitionWithView(bar, barTransitionDuration, UIViewAnimationOptionTransitionCrossDissolve,
                                   [constraint, hidden] { constraint->setConstant(hidden ? bottomBarPaintingConstant : 0); },
                                   {});
    }
}

void NegativeVController::popDrawing() {
    // Registrations are withdrawn whenever the strokes are dropped, so an undo finds a stroke to
    // take back; an empty list is left alone rather than trusted.
    if (stack_.empty()) return;
    const StrokePtr stroke = stack_.back();
    stack_.pop_back();
    redrawLinePathsInStack();
    if (const auto manager = undoManager()) {
        manager->registerUndoWithTarget(shared_from_this(), &NegativeVController::pushDrawing, stroke);
    }
}

void NegativeVController::pushDrawing(const StrokePtr& stroke) {
    stack_.push_back(stroke);
    redrawLastLine(stroke);
    if (const auto manager = undoManager()) manager->registerUndoWithTarget(shared_from_this(), &NegativeVController::popDrawing);
}

// Redraws use the brush width in force now, not the one a stroke was painted with. A redraw starts
// from the latest checkpoint that holds its first strokes, and leaves checkpoints behind it.
void NegativeVController::redrawLinePathsInStack() {
    if (!originalImage_) return;
    const CGSize pictureSize = originalImage_->size();
    const CGSize canvasSize = view()->bounds().size;
    const float width = currvalSlider_;
    const auto start = strokeCheckpoints_.beginRedraw(
        {backupImage_, pictureSize, canvasSize, UIGraphicsMainScreenScale(), width}, stack_);
    const UIImagePtr redrawn = renderPicture(canvasSize, [&](const CGContextRef& context) {
        size_t drawn = 0;
        if (start) {
            start->picture->drawInRect(CGRectMake(0, 0, start->picture->size().width, start->picture->size().height));
            drawn = start->strokeCount;
        } else if (backupImage_) {
            backupImage_->drawInRect(CGRectMake(0, 0, pictureSize.width, pictureSize.height));
        }
        prepareEraser(context, width);
        CGContextSetStrokeColorWithColor(context, UIColor::clearColor()->CGColor());
        while (drawn < stack_.size()) {
            strokeRecordedStroke(context, *stack_[drawn++]);
            if (strokeCheckpoints_.wants(drawn)) strokeCheckpoints_.keep(drawn, UIGraphicsGetImageFromCurrentImageContext());
        }
    });
    if (redrawn) frontimgView_->setImage(redrawn);
}

void NegativeVController::redrawLastLine(const StrokePtr& stroke) {
    if (!originalImage_) return;
    const CGSize pictureSize = originalImage_->size();
    const UIImagePtr current = frontimgView_->image();
    const float width = currvalSlider_;
    const UIImagePtr redrawn = renderPicture(view()->bounds().size, [&](const CGContextRef& context) {
        if (current) current->drawInRect(CGRectMake(0, 0, pictureSize.width, pictureSize.height));
        prepareEraser(context, width);
        CGContextSetStrokeColorWithColor(context, UIColor::clearColor()->CGColor());
        strokeRecordedStroke(context, *stroke);
    });
    if (redrawn) frontimgView_->setImage(redrawn);
}

void NegativeVController::undoREdoAction(const std::shared_ptr<UIButton>& sender) {
    const auto manager = undoManager();
    if (sender && manager) {
        if (sender->tag() == undoButtonTag && manager->canUndo()) manager->undo();
        if (sender->tag() == redoButtonTag && manager->canRedo()) manager->redo();
    }
    updateUndoRedoButtons();
}

void NegativeVController::updateUndoRedoButtons() {
    undo_->setEnabled(!stack_.empty());
    redo_->setEnabled(true);
}
