#include "platform/diagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/encoding.h"

static const char* program_name = "brellax";

void set_program_name(const char* name) { program_name = name; }

static void append_escape(std::string* out, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  *out += hex;
}

static std::string escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F)
      out += static_cast<char>(c);
    else
      append_escape(&out, c);
  }
  return out;
}

// Bytes of the UTF-8 character a byte begins (1 for one that begins none).
static size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::string host_for_line(const std::string& host) {
  // Not converted otherwise: the line is ASCII then, its bytes escaped.
  if (!lines_show_characters()) return host;
  std::string cp932;
  if (host_to_cp932(host, &cp932) == 0) return cp932;
  // Character by character: the folders of a name that has no code page
  // 932 form (an emoji) stay readable, and only what lacks one is \xNN.
  std::string out;
  for (size_t i = 0; i < host.size();) {
    size_t n = utf8_length(static_cast<unsigned char>(host[i]));
    if (n > 1 && i + n <= host.size() &&
        host_to_cp932(host.substr(i, n), &cp932) == 0) {
      out += cp932;
    } else {
      n = 1;
      out += escaped(host.substr(i, 1));
    }
    i += n;
  }
  return out;
}

// The line in the user's encoding. Whatever it quotes (a name from a list,
// a line end read from a file), one problem stays one readable line.
static std::string shown_line(const std::string& text) {
  return lines_show_characters() ? cp932_for_line(text.data(), text.size())
                                 : escaped(text);
}

static void write_line(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  std::string text;
  if (n >= static_cast<int>(sizeof small)) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&text[0], text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  } else if (n >= 0) {
    text = small;
  }
  va_end(again);
  // Our standard output is buffered; the error line must not overtake the
  // lines written before it when both go to one log.
  (void)flush_output(nullptr);  // a failure is told at the end
  (void)write_error_line(std::string(program_name) + ": " + shown_line(text) +
                         "\n");  // nowhere left to say it failed
}

int fail(int rc, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
  return rc;
}

void note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}

void bug(const char* format, ...) {
  std::string text = std::string("internal error: ") + format;
  va_list args;
  va_start(args, format);
  write_line(text.c_str(), args);
  va_end(args);
  std::abort();
}
