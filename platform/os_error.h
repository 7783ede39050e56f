#ifndef BRELLAX_PLATFORM_OS_ERROR_H_
#define BRELLAX_PLATFORM_OS_ERROR_H_

#include <string>

// Why a call to the operating system failed, as a diagnostic line gives it:
// short ASCII text, the same words whatever the host's language.

// The code of the call that just failed: errno (POSIX) or GetLastError()
// (Windows). Read it before anything else can change it.
int last_os_error();
// "No such file or directory", "access denied", ...
std::string os_error_text(int code);
// How a child ended abnormally (RunResult::kSignalled): "was killed by
// signal 9" (POSIX), "ended abnormally (exception 0xC0000005)" (Windows).
std::string abnormal_end_text(int code);

#endif  // BRELLAX_PLATFORM_OS_ERROR_H_
