#pragma once

// The corner of a sticker's content that a handle sits on. Like the handle kinds these are plain
// integers: a value outside the four corners is kept as the handle's tag and moves nothing.
enum StickerPosition : long {
    StickerPositionTopLeft = 0,
    StickerPositionTopRight = 1,
    StickerPositionBottomLeft = 2,
    StickerPositionBottomRight = 3,
};
