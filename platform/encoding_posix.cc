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

// EUC-JP as the Microsoft forms read it, so that each character of code
// page 932 (〜, －, ①, the user-defined area) has one EUC form and back.
const char kEucJpCode[] = "EUC-JP-MS";

iconv_t euc_to_cp932() {
  static const iconv_t cd = iconv_open("CP932", kEucJpCode);
  return cd;
}

iconv_t cp932_to_euc() {
  static const iconv_t cd = iconv_open(kEucJpCode, "CP932");
  return cd;
}

iconv_t utf8_to_euc() {
  static const iconv_t cd = iconv_open(kEucJpCode, "UTF-8");
  return cd;
}

// Whether a text is one typed in EUC-JP (or UTF-8): every character of it
// has a UTF-16 form, and none is a C1 control, which no one types but
// which EUC-JP decoders take the bytes 80-9F for (most Shift-JIS lead
// bytes).
bool is_typed_in(const std::string& text, bool utf8) {
  const iconv_t cd = iconv_open("UTF-16LE", utf8 ? "UTF-8" : kEucJpCode);
  std::string utf16;
  const bool valid = convert(cd, text.data(), text.size(), &utf16) == 0;
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  if (!valid) return false;
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(utf16[i]) |
                          static_cast<unsigned char>(utf16[i + 1]) << 8;
    if (!utf8 && unit >= 0x80 && unit <= 0x9F) return false;
  }
  return true;
}

// The user's encoding, as far as the program converts to and from it:
// UTF-8, EUC-JP, Shift-JIS (whose bytes are code page 932's already: only
// the standard error's lines and a dry run's names are written in it), or
// bytes taken as they are (the C locale; any other).
enum class UserCodeset { kUtf8, kEucJp, kShiftJis, kAsIs };

UserCodeset codeset_named(const std::string& set) {
  for (const char* name : {"utf-8", "utf8"})
    if (ascii_equal_ignoring_case(set.c_str(), name)) return UserCodeset::kUtf8;
  for (const char* name : {"euc-jp", "eucjp", "euc-jp-ms", "ujis"})
    if (ascii_equal_ignoring_case(set.c_str(), name))
      return UserCodeset::kEucJp;
  for (const char* name : {"shift_jis", "shift-jis", "sjis", "cp932",
                           "windows-31j", "ms_kanji"})
    if (ascii_equal_ignoring_case(set.c_str(), name))
      return UserCodeset::kShiftJis;
  return UserCodeset::kAsIs;
}

// The codeset a locale name such as "ja_JP.UTF-8@euro" names.
UserCodeset codeset_of_name(const char* locale) {
  const char* dot = locale != nullptr ? std::strchr(locale, '.') : nullptr;
  if (dot == nullptr) return UserCodeset::kAsIs;
  return codeset_named(std::string(dot + 1, std::strcspn(dot + 1, "@")));
}

UserCodeset read_locale_codeset() {
  // Only LC_CTYPE is asked, and it is put back at once: the rest of the
  // program (toupper, printf) keeps the C locale's byte-wise rules, which
  // the upper-casing of items relies on.
  const char* old = setlocale(LC_CTYPE, nullptr);
  std::string saved = old != nullptr ? old : "C";
  UserCodeset set = UserCodeset::kAsIs;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    set = codeset_named(nl_langinfo(CODESET));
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
    set = codeset_of_name(name);
  }
  setlocale(LC_CTYPE, saved.c_str());
  return set;
}

UserCodeset user_codeset() {
  static const UserCodeset set = read_locale_codeset();
  return set;
}

bool locale_is_utf8() { return user_codeset() == UserCodeset::kUtf8; }

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converter from code page 932 to what the standard output's terminal
// reads; none for a file, a pipe, or a locale whose bytes are taken as
// they are.
iconv_t terminal_converter() {
  static const iconv_t cd =
      isatty(STDOUT_FILENO) != 1                ? kNoConverter
      : user_codeset() == UserCodeset::kUtf8  ? to_utf8()
      : user_codeset() == UserCodeset::kEucJp ? cp932_to_euc()
                                              : kNoConverter;
  return cd;
}

// Code page 932 text for the terminal: each piece that converts is
// converted; a byte that does not (never expected in the program's own
// texts) is written as it is rather than dropped.
std::string for_terminal(iconv_t cd, const char* text, size_t n) {
  std::string out, piece;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    out.append(text + start, end - start);
    if (end == n) break;
    size_t width = cp932_step(text, end, n);
    if (convert(cd, text + end, width, &piece) == 0)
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

bool lines_show_characters() { return user_codeset() != UserCodeset::kAsIs; }

namespace {

int cp932_to_eucjp(const std::string& cp932, std::string* euc) {
  return convert(cp932_to_euc(), cp932.data(), cp932.size(), euc);
}

// A character of code page 932 as it stands, where it is one.
int cp932_as_it_is(const std::string& cp932, std::string* shown) {
  std::string host;
  if (cp932_to_host(cp932, &host) != 0) return -1;
  *shown = cp932;
  return 0;
}

}  // namespace

int write_error_line(const std::string& line) {
  const bool written = std::fwrite(line.data(), 1, line.size(), stderr) ==
                       line.size();
  return std::fflush(stderr) == 0 && written ? 0 : -1;
}

std::string cp932_for_line(const char* text, size_t n) {
  switch (user_codeset()) {
    case UserCodeset::kEucJp:
      return cp932_shown_by(text, n, cp932_to_eucjp);
    case UserCodeset::kShiftJis:
      return cp932_shown_by(text, n, cp932_as_it_is);
    default:
      return cp932_shown(text, n);
  }
}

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
  const UserCodeset set = user_codeset();
  if (set != UserCodeset::kUtf8 && set != UserCodeset::kEucJp) return;
  const bool utf8 = set == UserCodeset::kUtf8;
  const iconv_t cd = utf8 ? to_cp932() : euc_to_cp932();
  // The converted texts live as long as the program.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.assign(static_cast<size_t>(*argc), std::string());
  for (int i = 0; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    std::string& text = texts[static_cast<size_t>(i)];
    // Text that is not in the user's encoding is taken as Shift-JIS bytes
    // already (an old script's arguments). Text in it with a character
    // code page 932 lacks ("café", an emoji) is refused: taken as
    // Shift-JIS it would run on other names. The program's own path is
    // nothing the run reads.
    std::string converted;
    if (is_ascii(arg)) {
      text = arg;
    } else if (convert(cd, arg.data(), arg.size(), &converted) == 0) {
      text = converted;
    } else if (i > 0 && cd == kNoConverter) {
      // (An I/O error loading it, a system without it.)
      note("argument %d cannot be converted to code page 932: the system's "
           "CP932 converter cannot be loaded: refused", i);
      text = kUnconvertibleArgument;
    } else if (i > 0 && is_typed_in(arg, utf8)) {
      note("argument %d has a character that code page 932 lacks: refused",
           i);
      text = kUnconvertibleArgument;
    } else {
      text = arg;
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

static int write_bytes_out(const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()
             ? 0
             : -1;
}

int write_shown_output(const std::string& shown) {
  // Shown in UTF-8, as the host's names are; under an EUC-JP locale in
  // EUC-JP, under a Shift-JIS one in code page 932, which every character
  // shown has (each came from code page 932).
  std::string local;
  if (user_codeset() == UserCodeset::kEucJp &&
      convert(utf8_to_euc(), shown.data(), shown.size(), &local) == 0)
    return write_bytes_out(local);
  if (user_codeset() == UserCodeset::kShiftJis &&
      convert(to_cp932(), shown.data(), shown.size(), &local) == 0)
    return write_bytes_out(local);
  return write_bytes_out(shown);
}

int write_output(const char* text, size_t n) {
  const iconv_t cd = terminal_converter();
  if (cd == kNoConverter) return std::fwrite(text, 1, n, stdout) == n ? 0 : -1;
  return write_bytes_out(for_terminal(cd, text, n));
}
