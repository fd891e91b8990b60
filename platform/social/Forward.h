#pragma once

// Forward declarations of the compose sheets, for headers that only pass them around.

class SLComposeViewController;
