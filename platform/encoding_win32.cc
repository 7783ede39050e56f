// On Windows a host name is code page 932 text: the wide Win32 calls get
// it converted to UTF-16 here, by code page 932 itself, so a Japanese store
// is backed up alike on a Japanese and on an English system.
#include <windows.h>
#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/encoding_win32.h"

namespace {

const UINT kCp932 = 932;

// WriteConsoleW takes at most about 64 KB per call on older systems.
const size_t kConsoleChunk = 8192;

}  // namespace

int cp932_to_wide(const char* text, size_t n, std::wstring* out) {
  out->clear();
  if (n == 0) return 0;
  if (n > INT_MAX) return -1;
  int len = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, text,
                                static_cast<int>(n), nullptr, 0);
  if (len <= 0) return -1;
  out->resize(static_cast<size_t>(len));
  if (MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, text,
                          static_cast<int>(n), &(*out)[0], len) != len) {
    out->clear();
    return -1;
  }
  return 0;
}

int cp932_to_wide(const std::string& text, std::wstring* out) {
  return cp932_to_wide(text.data(), text.size(), out);
}

int wide_to_cp932(const wchar_t* text, size_t n, std::string* out) {
  out->clear();
  if (n == 0) return 0;
  if (n > INT_MAX) return -1;
  int len = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, text,
                                static_cast<int>(n), nullptr, 0, nullptr,
                                nullptr);
  if (len <= 0) return -1;
  out->resize(static_cast<size_t>(len));
  BOOL used_default = FALSE;
  len = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, text,
                            static_cast<int>(n), &(*out)[0], len, "?",
                            &used_default);
  if (len <= 0) {
    out->clear();
    return -1;
  }
  out->resize(static_cast<size_t>(len));
  return used_default ? -1 : 0;
}

int wide_to_cp932(const std::wstring& text, std::string* out) {
  return wide_to_cp932(text.data(), text.size(), out);
}

namespace {

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the last character of the text starts (text.size() when empty).
size_t last_character(const std::string& text) {
  size_t last = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    last = i;
    if (is_cp932_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
      ++i;
  }
  return last;
}

}  // namespace

size_t last_path_separator(const std::string& cp932) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < cp932.size(); ++i) {
    if (is_separator(cp932[i])) last = i;
    if (is_cp932_lead(static_cast<unsigned char>(cp932[i]))) ++i;
  }
  return last;
}

bool has_path_separator(const std::string& cp932) {
  return last_path_separator(cp932) != std::string::npos;
}

std::string join_host_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  size_t last = last_character(dir);
  if (last + 1 == dir.size() && is_separator(dir[last])) return dir + name;
  return dir + "\\" + name;
}

namespace {

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

bool error_is_console() {
  static const bool console = is_console(GetStdHandle(STD_ERROR_HANDLE));
  return console;
}

// UTF-16 to a console, in pieces it takes.
int write_console(HANDLE h, const std::wstring& wide) {
  for (size_t done = 0; done < wide.size();) {
    size_t part = wide.size() - done;
    if (part > kConsoleChunk) part = kConsoleChunk;
    DWORD written = 0;
    if (!WriteConsoleW(h, wide.data() + done, static_cast<DWORD>(part),
                       &written, nullptr) ||
        written == 0)
      return -1;
    done += written;
  }
  return 0;
}

}  // namespace

// A console shows every character (it is written UTF-16); a redirected log
// is read by the system's own tools, which read code page 932 only on a
// Japanese system. Elsewhere the lines are ASCII.
bool lines_show_characters() {
  static const bool shown = error_is_console() || GetACP() == kCp932;
  return shown;
}

int write_error_line(const std::string& line) {
  std::wstring wide;
  if (error_is_console() && cp932_to_wide(line, &wide) == 0) {
    std::fflush(stderr);
    return write_console(GetStdHandle(STD_ERROR_HANDLE), wide);
  }
  const bool written = std::fwrite(line.data(), 1, line.size(), stderr) ==
                       line.size();
  return std::fflush(stderr) == 0 && written ? 0 : -1;
}

std::string cp932_for_line(const char* text, size_t n) {
  return cp932_shown(text, n);
}

int cp932_to_host(const std::string& cp932, std::string* host) {
  std::wstring wide;
  if (cp932_to_wide(cp932, &wide) != 0) return -1;
  *host = cp932;
  return 0;
}

int host_to_cp932(const std::string& host, std::string* cp932) {
  // The host form is code page 932 already; only its validity is in doubt.
  return cp932_to_host(host, cp932);
}

void arguments_to_cp932(int* argc, char*** argv) {
  // The C runtime's argv is in the ANSI code page: on an English system
  // every Japanese character in it is already lost.
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) return;  // keep the C runtime's
  // Alive for the rest of the run, as argv is.
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  args.assign(static_cast<size_t>(n), std::string());
  for (int i = 0; i < n; ++i) {
    std::wstring w(wide[i]);
    if (wide_to_cp932(w, &args[i]) != 0) {
      note("argument %d has a character that code page 932 lacks: refused",
           i);
      args[i] = kUnconvertibleArgument;
    }
  }
  LocalFree(wide);
  pointers.clear();
  for (std::string& a : args) pointers.push_back(&a[0]);
  pointers.push_back(nullptr);
  *argc = n;
  *argv = pointers.data();
}

void companion_arguments_to_cp932(int* argc, char*** argv) {
  // The utility wrote them in code page 932; CreateProcessW carried them
  // as UTF-16.
  arguments_to_cp932(argc, argv);
}

int write_shown_output(const std::string& shown) {
  // Code page 932 text already: a console gets it converted.
  return write_output(shown.data(), shown.size());
}

int write_output(const char* text, size_t n) {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  std::wstring wide;
  // A console shows UTF-16 right whatever its code page; a file or a pipe
  // (a batch file's "> LOG") keeps the exact code page 932 bytes.
  if (!is_console(h) || cp932_to_wide(text, n, &wide) != 0) {
    return n == 0 || std::fwrite(text, 1, n, stdout) == n ? 0 : -1;
  }
  if (std::fflush(stdout) != 0) return -1;  // what printf left comes first
  return write_console(h, wide);
}
