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

// The pieces, for lists a test lays out its own way (its line ends, label
// spacing, another lister's columns).
// Eleven header lines, the sixth of them blank.
std::string list_header_lines(const std::string& eol);
// A group's header line as given ("DRIVE--A GROUP--G USER--U"), then the
// two column lines.
std::string list_group_lines(const std::string& header, const std::string& eol);
// The columns of a second entry line that a lister may write its own way:
// the revision, and what follows the date up to the second id.
struct ListLayout {
  const char* revision;
  const char* time;
};
extern const ListLayout kStandInLayout;  // " 0001", " T10:42    "
// An entry's two lines. date_field is what stands between the revision and
// the time, spaces included: " 126354" in the six-wide column, " 94060" in
// the old one.
std::string list_entry_lines(const std::string& name,
                             const std::string& updater,
                             const std::string& date_field,
                             const std::string& eol,
                             const ListLayout& layout = kStandInLayout);

#endif  // BRELLAX_TESTS_SUPPORT_LIST_FILE_H_
