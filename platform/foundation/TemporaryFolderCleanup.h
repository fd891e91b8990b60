#pragma once

// Removes the files in NSTemporaryDirectory() whose last change is older than maxAgeSeconds, as
// the phone's system clears an application's temporary folder from time to time; the application
// does it once at launch. Folders inside, and files it cannot remove, are left alone.
void removeStaleTemporaryFiles(double maxAgeSeconds);

inline constexpr double kTemporaryFileLifetimeSeconds = 24 * 60 * 60;
