#pragma once

#include <memory>

class TamblorStickerView;

// What a sticker view tells its owner. Every method is optional; the sticker view knows nothing
// else of its owner.
class TamblorStickerViewDelegate {
public:
    virtual ~TamblorStickerViewDelegate() = default;

    virtual void stickerViewDidBeginMoving(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidChangeMoving(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidEndMoving(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidBeginRotating(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidChangeRotating(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidEndRotating(const std::shared_ptr<TamblorStickerView>&) {}
    // Sent just before the sticker view removes itself from its superview.
    virtual void stickerViewDidClose(const std::shared_ptr<TamblorStickerView>&) {}
    virtual void stickerViewDidTap(const std::shared_ptr<TamblorStickerView>&) {}
};
