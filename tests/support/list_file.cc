/*
 * Lays out a list file as text: header lines, then a heading and two-line entries for each group,
 * then an end line. list_bytes joins the smaller builders with DOS line ends; they take the line
 * end as an argument, so a caller can also combine them by hand.
 */
#include "tests/support/list_file.h"

#include <cstdio>

namespace {

// A text longer than width is kept whole, which moves the columns after it.
std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

const ListLayout kStandInLayout = {" 0001", " T10:42    "};

std::string list_header_lines(const std::string& eol) {
  std::string s;
  for (int i = 1; i <= 11; ++i)
    s += i == 6 ? eol : "LIST HEADER LINE " + std::to_string(i) + eol;
  return s;
}

std::string list_group_lines(const std::string& header,
                             const std::string& eol) {
  return header + eol + "NAME                     SIZE" + eol +
         "-------------------------------------------" + eol;
}

std::string list_entry_lines(const std::string& name,
                             const std::string& updater,
                             const std::string& date_field,
                             const std::string& eol,
                             const ListLayout& layout) {
  // With kStandInLayout the updater starts at offset 33, the revision at 39 and the date at 44.
  return padded(name, 21) + "         1234" + eol + std::string(33, ' ') +
         padded(updater, 6) + layout.revision + date_field + layout.time +
         padded("CHK01", 6) + eol;
}

std::string list_bytes(const std::vector<TestGroup>& groups) {
  const std::string eol = "\r\n";
  std::string out = list_header_lines(eol);
  char text[96];
  for (const TestGroup& g : groups) {
    std::snprintf(text, sizeof text, "DRIVE--%c GROUP--%s USER--%s", g.drive,
                  g.group.c_str(), g.user.c_str());
    out += list_group_lines(text, eol);
    for (const TestDrawing& d : g.drawings) {
      // Seven bytes for five or six digits: 94060 gets two leading spaces, 126354 one.
      std::snprintf(text, sizeof text, " %6ld", static_cast<long>(d.date));
      out += list_entry_lines(d.name, d.updater, text, eol);
    }
    out += eol;
  }
  return out + "*** END OF LIST ***" + eol;
}
