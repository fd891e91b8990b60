#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

struct LayerShapeMasks;
class UIView;

// What a transition adds to a layer's presentation: an earlier picture of the layer's subtree,
// placed at rect in the layer's bounds coordinates, that the renderer blends with the live drawing,
// the live drawing weighing fraction and the picture 1 - fraction. A layer that is hidden or fully
// transparent still shows the picture, so a view hidden inside a transition fades out.
struct CALayerCrossFade {
    UIImagePtr picture;
    CGRect rect{};
    CGFloat fraction = 1;
};

// The values of a layer that animations change over time. The renderer reads them only through
// CALayer::presentation(), so an animation shows in-between values by installing a modifier that
// rewrites them, while reads of the model (the view's properties) already answer the final values.
struct CALayerPresentation {
    CGPoint position{};
    CGRect bounds{};
    CGAffineTransform transform = CGAffineTransformIdentity;
    CGFloat opacity = 1;
    CGColorRef backgroundColor;
    std::optional<CALayerCrossFade> crossFade;
};

// The backing layer of one view. The view owns it; the link back is a plain pointer that the
// view clears when it goes, so a layer kept alive elsewhere outlives its view harmlessly. Position,
// bounds and transform are the view's centre, bounds and transform; a layer without a view has
// empty geometry.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    using PresentationModifier = std::function<void(CALayerPresentation&)>;

    CALayer() = default;
    virtual ~CALayer() = default;
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    UIView* view() const { return view_; }

    CGRect bounds() const;
    CGPoint position() const;
    CGAffineTransform affineTransform() const;
    CGRect frame() const;

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width) { borderWidth_ = width; }
    CGColorRef borderColor() const { return borderColor_; }
    void setBorderColor(CGColorRef color) { borderColor_ = std::move(color); }

    CGColorRef shadowColor() const { return shadowColor_; }
    void setShadowColor(CGColorRef color) { shadowColor_ = std::move(color); }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    // The shadow's shape as a rectangle in the layer's coordinates; without one the shadow
    // follows the layer's rounded bounds or its content.
    std::optional<CGRect> shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<CGRect> path) { shadowPath_ = path; }

    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    CGColorRef backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(CGColorRef color) { backgroundColor_ = std::move(color); }
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool allowsEdgeAntialiasing() const { return allowsEdgeAntialiasing_; }
    void setAllowsEdgeAntialiasing(bool allows) { allowsEdgeAntialiasing_ = allows; }

    // A picture drawn under the layer's own drawing, placed by the view's content mode and not
    // clipped unless the layer masks to its bounds (an image view's image).
    UIImagePtr contents() const { return contents_; }
    void setContents(UIImagePtr contents) { contents_ = std::move(contents); }

    // The model values, passed through the modifier when one is installed. Block animations
    // install their own modifier while they run on the layer and take it away when they end.
    CALayerPresentation presentation() const;
    void setPresentationModifier(PresentationModifier modifier) { presentationModifier_ = std::move(modifier); }
    // Ends the block animations and transition running on the layer at once; their completions
    // run with finished = false.
    void removeAllAnimations();

    void setNeedsDisplay();

    // Draws the layer and its view's subtree in the layer's own bounds coordinates: its position
    // and transform are ignored, as the platform does.
    void renderInContext(const CGContextRef& context);

    // The layer's own drawing, over its contents and the view's drawRect and under the subviews,
    // in the layer's bounds coordinates. A plain layer draws nothing.
    virtual void drawInContext(const CGContextRef& context);

    // Where the renderer keeps this layer's rasterised shapes between frames.
    LayerShapeMasks& shapeMasks() const;

private:
    friend class UIView;

    UIView* view_ = nullptr;
    CGFloat cornerRadius_ = 0;
    CGFloat borderWidth_ = 0;
    CGColorRef borderColor_ = std::make_shared<const CGColor>(CGColor{{0, 1}});
    CGColorRef shadowColor_ = std::make_shared<const CGColor>(CGColor{{0, 1}});
    CGSize shadowOffset_{0, -3};
    CGFloat shadowRadius_ = 3;
    float shadowOpacity_ = 0;
    std::optional<CGRect> shadowPath_;
    bool masksToBounds_ = false;
    CGColorRef backgroundColor_;
    float opacity_ = 1;
    bool hidden_ = false;
    bool allowsEdgeAntialiasing_ = false;
    UIImagePtr contents_;
    PresentationModifier presentationModifier_;
    mutable std::shared_ptr<LayerShapeMasks> shapeMasks_;
};
