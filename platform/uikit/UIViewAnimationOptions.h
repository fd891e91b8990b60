#pragma once

// The options of block animations and transitions. They keep the platform's bit values so that a
// number a screen passes (0x500000 for a cross-dissolve) means what it means there, and they are
// plain integers so that such a number, or several options joined with |, can be passed as is.
using UIViewAnimationOptions = unsigned long;

// Lays out the views whose size the block changed before the changes are compared, so their
// subviews move along with them.
inline constexpr UIViewAnimationOptions UIViewAnimationOptionLayoutSubviews = 1ul << 0;
// Accepted for the screens that pass it; views being animated take touches with or without it.
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1ul << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1ul << 2;
// A block started inside another one takes the outer duration and curve unless told otherwise.
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedDuration = 1ul << 5;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedCurve = 1ul << 6;

inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0ul << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1ul << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2ul << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3ul << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveMask = 3ul << 16;

inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionNone = 0ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromLeft = 1ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromRight = 2ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlUp = 3ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlDown = 4ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCrossDissolve = 5ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromTop = 6ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromBottom = 7ul << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionMask = 7ul << 20;
