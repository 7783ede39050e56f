#ifndef BRELLAX_TESTS_SUPPORT_TEXT_LINES_H_
#define BRELLAX_TESTS_SUPPORT_TEXT_LINES_H_

#include <string>
#include <vector>

// The lines of DOS text, CR LF taken off. Bytes after the last CR LF go to
// *rest when it is given, else they make one more line.
std::vector<std::string> crlf_lines(const std::string& bytes,
                                    std::string* rest = nullptr);

// Whether part is found in text.
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether a line of text (lines end at "\n") begins with prefix and holds
// part.
bool has_line(const std::string& text, const std::string& prefix,
              const std::string& part = "");

// Text typed with "\n" line ends as a DOS text file holds it: each "\n"
// as CR LF.
std::string crlf_text(const std::string& text);

// The argument vectors that the stand-in companions logged to the file
// named by BRELLAX_STANDIN_LOG, one per run, argv[0] first.
std::vector<std::vector<std::string>> logged_runs(const std::string& log);

#endif  // BRELLAX_TESTS_SUPPORT_TEXT_LINES_H_
