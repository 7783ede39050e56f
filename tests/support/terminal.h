#ifndef BRELLAX_TESTS_SUPPORT_TERMINAL_H_
#define BRELLAX_TESTS_SUPPORT_TERMINAL_H_

#include <string>

// Empty when script(1) is there and a pseudo-terminal can be opened (both
// ends), as the terminal tests need; otherwise one line saying why not (a
// chroot without /dev/pts), for the test to print as it skips.
std::string why_no_terminal();

#endif  // BRELLAX_TESTS_SUPPORT_TERMINAL_H_
