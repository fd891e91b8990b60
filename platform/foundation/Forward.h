#pragma once

// Forward declarations of the foundation classes, for headers that only pass them around.

class Clock;
class NSData;
class NSError;
class NSLogCapture;
class NSRunLoop;
class NSRunLoopTimer;
class NSScanner;
class NSUndoManager;
class PayloadValue;
