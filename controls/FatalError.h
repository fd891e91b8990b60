#pragma once

// Stops the program after printing "fatal error: <message>" on stderr. The controls call it only
// for programming errors that no user input can cause.
[[noreturn]] void fatalError(const char* message);
// The same, naming where the error lies: "fatal error: <message>: file <location>".
[[noreturn]] void fatalError(const char* message, const char* location);
