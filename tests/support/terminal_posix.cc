/*
 * Tests for a usable pseudo-terminal by really opening both ends, then closes them again.
 */
#include "tests/support/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string why_no_terminal() {
  if (access("/usr/bin/script", X_OK) != 0) return "no script(1)";
  // O_NOCTTY keeps this from becoming the test's controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    return std::string("no pseudo-terminal: ") + std::strerror(errno);
  std::string why;
  const char* name = nullptr;
  // The slave end can be opened only once the master has been granted and unlocked.
  if (grantpt(master) != 0 || unlockpt(master) != 0 ||
      (name = ptsname(master)) == nullptr) {
    why = std::string("no pseudo-terminal: ") + std::strerror(errno);
  } else {
    int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0)
      why = std::string("cannot open ") + name + ": " + std::strerror(errno);
    else
      close(slave);
  }
  close(master);
  return why;
}
