#include "tests/support/list_file.h"

#include <cstdio>

namespace {

std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string list_bytes(const std::vector<TestGroup>& groups) {
  std::string out;
  for (int i = 0; i < 11; ++i) out += "LIST OF DRAWINGS  page header line " + std::to_string(i) + "\r\n";
  char line[160];
  for (const TestGroup& g : groups) {
    std::snprintf(line, sizeof line, "DRIVE--%c GROUP--%s USER--%s\r\n", g.drive,
                  g.group.c_str(), g.user.c_str());
    out += line;
    out += "NAME                         SIZE   UPDATED\r\n";
    out += "---------------------------------------------\r\n";
    int rev = 0;
    for (const TestDrawing& d : g.drawings) {
      std::snprintf(line, sizeof line, "%s %12lld\r\n", padded(d.name, 21).c_str(),
                    static_cast<long long>(d.name.size() * 1000));
      out += line;
      std::snprintf(line, sizeof line, "%33s%s %04d %6ld T%02d:%02d    %s\r\n", "",
                    padded(d.updater, 6).c_str(), rev++ % 10000,
                    static_cast<long>(d.date), 9, 30, padded("SECOND", 6).c_str());
      out += line;
    }
    out += "\r\n";
  }
  out += "*** END OF LIST ***\r\n";
  return out;
}
