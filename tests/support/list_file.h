#ifndef BRELLAX_TESTS_SUPPORT_LIST_FILE_H_
#define BRELLAX_TESTS_SUPPORT_LIST_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

// A list file in the lister's layout, built here from the layout itself so
// that the reader is fed bytes the copy step's code did not produce.
struct TestDrawing {
  std::string name;     // up to 21 bytes
  std::string updater;  // up to 6 bytes
  int32_t date;         // the list's day number: years since 1900 * 1000 + day
};
struct TestGroup {
  char drive;
  std::string group;
  std::string user;
  std::vector<TestDrawing> drawings;
};
// Eleven header lines, each group's header, column lines, entries and
// blank line, then the end line; DOS line ends.
std::string list_bytes(const std::vector<TestGroup>& groups);

#endif  // BRELLAX_TESTS_SUPPORT_LIST_FILE_H_
