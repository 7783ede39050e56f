#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/terminal.h"

namespace {

// One conversion, its shift state reset first so that nothing of an
// earlier string carries over. 0, or -1 when from holds a sequence that is
// not valid in from_code (EILSEQ, or EINVAL for one cut at the end) or a
// character to_code lacks (EILSEQ): no guessed replacement, ever.
int convert(iconv_t cd, const char* in, size_t n, std::string* out) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string result;
  char buf[256];
  char* src = const_cast<char*>(in);
  size_t left = n;
  int rc = 0;
  for (;;) {
    char* dst = buf;
    size_t room = sizeof buf;
    // The final call with no input flushes a pending shift sequence.
    size_t r = left > 0 ? iconv(cd, &src, &left, &dst, &room)
                        : iconv(cd, nullptr, nullptr, &dst, &room);
    result.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) {
      if (left == 0 && dst == buf) break;
      continue;
    }
    if (errno != E2BIG) {
      rc = -1;
      break;
    }
  }
  if (rc == 0) *out = result;
  return rc;
}

// Opened once: a lister walks stores of a million names.
iconv_t to_utf8() {
  static const iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

iconv_t to_cp932() {
  static const iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}

// Whether a text is valid UTF-8: every character of it has a UTF-16 form.
bool is_utf8(const char* text) {
  static const iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string ignored;
  return convert(cd, text, std::strlen(text), &ignored) == 0;
}

// Whether a locale name such as "ja_JP.UTF-8@euro" names UTF-8.
bool names_utf8(const char* locale) {
  const char* dot = locale != nullptr ? std::strchr(locale, '.') : nullptr;
  if (dot == nullptr) return false;
  std::string set(dot + 1, std::strcspn(dot + 1, "@"));
  return ascii_equal_ignoring_case(set.c_str(), "utf-8") ||
         ascii_equal_ignoring_case(set.c_str(), "utf8");
}

bool read_locale_utf8() {
  // Only LC_CTYPE is asked, and it is put back at once: the rest of the
  // program (toupper, printf) keeps the C locale's byte-wise rules, which
  // the upper-casing of items relies on.
  const char* old = setlocale(LC_CTYPE, nullptr);
  std::string saved = old != nullptr ? old : "C";
  bool utf8 = false;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  } else {
    // A locale named but not installed (a container without ja_JP.UTF-8)
    // still names the encoding the terminal and the arguments use.
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(var);
      if (v != nullptr && *v != '\0') {
        name = v;
        break;
      }
    }
    utf8 = names_utf8(name);
  }
  setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool locale_is_utf8() {
  static const bool utf8 = read_locale_utf8();
  return utf8;
}

bool stdout_is_utf8_terminal() {
  static const bool yes = isatty(STDOUT_FILENO) == 1 && locale_is_utf8();
  return yes;
}

// Code page 932 text for a UTF-8 terminal: each piece that converts is
// converted; a byte that does not (never expected in the program's own
// texts) is written as it is rather than dropped.
std::string for_terminal(const char* text, size_t n) {
  std::string out, piece;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    out.append(text + start, end - start);
    if (end == n) break;
    size_t width = cp932_step(text, end, n);
    if (convert(to_utf8(), text + end, width, &piece) == 0)
      out += piece;
    else
      out.append(text + end, width);
    start = end + width;
  }
  return out;
}

}  // namespace

// Declared in terminal.h; here, where the locale is read once for both.
bool terminal_takes_utf8() { return locale_is_utf8(); }

bool locale_speaks_utf8() { return locale_is_utf8(); }

// ASCII is the same bytes in code page 932 and UTF-8: such a text needs no
// converter, so a run of ASCII names goes on even where the system's
// CP932 module cannot be loaded.
static bool is_ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

int cp932_to_host(const std::string& cp932, std::string* host) {
  if (is_ascii(cp932)) {
    *host = cp932;
    return 0;
  }
  return convert(to_utf8(), cp932.data(), cp932.size(), host);
}

int host_to_cp932(const std::string& host, std::string* cp932) {
  if (is_ascii(host)) {
    *cp932 = host;
    return 0;
  }
  return convert(to_cp932(), host.data(), host.size(), cp932);
}

void arguments_to_cp932(int* argc, char*** argv) {
  if (!locale_is_utf8()) return;
  // The converted texts live as long as the program.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.assign(static_cast<size_t>(*argc), std::string());
  for (int i = 0; i < *argc; ++i) {
    std::string converted;
    // Text that is not UTF-8 is taken as Shift-JIS bytes already (an old
    // script's arguments). UTF-8 with a character code page 932 lacks
    // ("café", an emoji) is refused: taken as Shift-JIS it would run on
    // other names. The program's own path is nothing the run reads.
    if (host_to_cp932((*argv)[i], &converted) == 0) {
      texts[static_cast<size_t>(i)] = converted;
    } else if (i > 0 && to_cp932() == reinterpret_cast<iconv_t>(-1)) {
      // (An I/O error loading it, a system without it.)
      note("argument %d cannot be converted to code page 932: the system's "
           "CP932 converter cannot be loaded: refused", i);
      texts[static_cast<size_t>(i)] = kUnconvertibleArgument;
    } else if (i > 0 && is_utf8((*argv)[i])) {
      note("argument %d has a character that code page 932 lacks: refused",
           i);
      texts[static_cast<size_t>(i)] = kUnconvertibleArgument;
    } else {
      texts[static_cast<size_t>(i)] = (*argv)[i];
    }
  }
  pointers.clear();
  for (std::string& t : texts) pointers.push_back(&t[0]);
  pointers.push_back(nullptr);
  *argv = pointers.data();
}

void companion_arguments_to_cp932(int*, char***) {
  // The utility hands its companions code page 932 bytes on POSIX; a guess
  // from the locale would turn some of them (half-width katakana pairs that
  // read as UTF-8) into other characters.
}

int write_shown_output(const std::string& shown) {
  return std::fwrite(shown.data(), 1, shown.size(), stdout) == shown.size()
             ? 0
             : -1;
}

int write_output(const char* text, size_t n) {
  if (!stdout_is_utf8_terminal())
    return std::fwrite(text, 1, n, stdout) == n ? 0 : -1;
  std::string converted = for_terminal(text, n);
  return std::fwrite(converted.data(), 1, converted.size(), stdout) ==
                 converted.size()
             ? 0
             : -1;
}
