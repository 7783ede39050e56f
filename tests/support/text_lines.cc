/*
 * Cuts text into lines and fields for tests to compare. crlf_lines and logged_runs share split,
 * where the bytes after the last separator count as unfinished: they go to *rest when the caller
 * gives it, and otherwise form a last part unless empty.
 */
#include "tests/support/text_lines.h"

#include "tests/support/temp_dir.h"

static std::vector<std::string> split(const std::string& bytes,
                                      const std::string& end,
                                      std::string* rest) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i; (i = bytes.find(end, start)) != std::string::npos;
       start = i + end.size())
    parts.push_back(bytes.substr(start, i - start));
  std::string tail = bytes.substr(start);
  if (rest != nullptr)
    *rest = tail;
  else if (!tail.empty())
    parts.push_back(tail);
  return parts;
}

std::vector<std::string> crlf_lines(const std::string& bytes,
                                    std::string* rest) {
  return split(bytes, "\r\n", rest);
}

bool has_line(const std::string& text, const std::string& prefix,
              const std::string& part) {
  size_t start = 0;
  // The <= also tries the empty piece after a final newline, so an empty prefix and part match
  // even empty text.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0 &&
        line.find(part) != std::string::npos)
      return true;
    start = end + 1;
  }
  return false;
}

std::string crlf_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A CR already present is kept, so CR LF input comes out as CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::vector<std::string>> logged_runs(const std::string& log) {
  std::vector<std::vector<std::string>> runs;
  std::string ignored;
  for (const std::string& line : split(read_bytes(log), "\n", &ignored)) {
    std::string after_last_tab;
    // A tab ends each argument: "a\t\tb\t" gives a, an empty argument and b, while text after the
    // last tab is dropped.
    runs.push_back(split(line, "\t", &after_last_tab));
  }
  return runs;
}
