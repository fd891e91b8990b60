#pragma once

// The three handles a sticker view offers. Kinds are plain integers on purpose: an owner may pass
// any number, and the sticker view ignores those it does not know.
enum StickerHandler : long {
    StickerHandlerClose = 0,
    StickerHandlerRotate = 1,
    StickerHandlerFlip = 2,
};
