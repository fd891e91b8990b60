#pragma once

#include <string_view>

// The one way the program stops on a broken invariant: a programming error that no user input can
// cause. The message goes through NSLog as "fatal error: MESSAGE", followed by ": file WHERE" when
// the caller names the source it stands for (as the screens do, "Quillabrontexa/DemoView"), and
// then the program aborts, so a debugger or a core file catches the moment. The line always
// reaches stderr, even while a test captures the log: nothing would ever read the capture.
[[noreturn]] void fatalError(std::string_view message, std::string_view where = {});
