#include "list/list_reader.h"

#include <cstring>
#include <string>

#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/os_error.h"
#include "platform/temp_file.h"

// The list file comes from another program and is read with the line reads
// and scanf conversions the lister's fixed-width layout was made for: every
// read of a given size stops after a line end (as fgets), every conversion
// follows the C library's scanf rules. The scanner below does the few
// conversions needed over the DOS text file, bounded by the fields it fills.

namespace {

enum {
  kHeaderLines = 11,
  kLineRead = 79,     // header lines, ignored group lines, rest of a name line
  kSkipColumns = 33,  // second entry line, before the updater
  kTimeGap = 4,       // after the time, before the second id
  kSecondId = 6,
  kLineRest = 12,  // the rest of the second entry line
};

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads and discards what a line read of at most n bytes takes.
void skip_line(TextFile* f, int n) {
  char buf[kLineRead + 1];
  text_gets(f, buf, n + 1);
}

// White space, as a blank in a scan format or before %s and %d.
void skip_space(TextFile* f) {
  int c;
  while ((c = text_getc(f)) != EOF && is_space(c)) {
  }
  text_ungetc(f, c);
}

// %s with a width (0: none), after skipping white space. Stores at most cap
// bytes and NUL-terminates; *len is the word's length, counted up to cap + 1
// when there is no width, so that a caller can tell a word that did not fit
// (a word of any length is consumed whole, as scanf does). false when no
// byte could be read.
bool scan_word(TextFile* f, int width, char* out, int cap, int* len) {
  skip_space(f);
  int taken = 0;
  for (;;) {
    if (width != 0 && taken == width) break;
    int c = text_getc(f);
    if (c == EOF) break;
    if (is_space(c)) {
      text_ungetc(f, c);
      break;
    }
    if (taken < cap) out[taken] = static_cast<char>(c);
    if (width != 0 || taken <= cap) ++taken;
  }
  if (out != nullptr) out[taken < cap ? taken : cap] = '\0';
  if (len != nullptr) *len = taken;
  return taken > 0;
}

// %d / %ld with a width: optional sign, then digits, at most width bytes
// in all. false (a matching failure) when no digit was read.
bool scan_number(TextFile* f, int width, long* out) {
  skip_space(f);
  int n = 0;
  bool negative = false;
  int c = text_getc(f);
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++n;
    c = n < width ? text_getc(f) : EOF;
  }
  long value = 0;
  int digits = 0;
  while (c != EOF && is_digit(c)) {
    value = value * 10 + (c - '0');
    ++digits;
    if (++n == width) break;
    c = text_getc(f);
  }
  if (c != EOF && !is_digit(c)) text_ungetc(f, c);
  if (digits == 0) return false;
  *out = negative ? -value : value;
  return true;
}

// "%*4d%6ld %*c%2d%*c%2d" over the second entry line: revision, date,
// 'T', hour, ':', minute. Only the date is kept; a conversion that fails
// ends the scan and leaves the date as it was.
void scan_date(TextFile* f, int32_t* date) {
  long value;
  if (!scan_number(f, 4, &value)) return;
  if (!scan_number(f, 6, &value)) return;
  *date = static_cast<int32_t>(value);
  skip_space(f);
  if (text_getc(f) == EOF) return;
  if (!scan_number(f, 2, &value)) return;
  if (text_getc(f) == EOF) return;
  scan_number(f, 2, &value);
}

// The entry fast path: a list of a million drawings is read in well under a
// second when each entry is parsed where it lies in the file's buffer. It
// takes only entries laid out as the lister writes them, for which the
// field reads above are known to give the name, the updater and the date
// of fixed columns; anything else is left to those reads, which define
// what such an entry gives.

enum {
  kEntryPeek = 512,
  kDateScan = kSkipColumns + kUpdaterCap,  // " %04d %6ld T%02d:%02d"
  kDateScanWidth = 19,
};

// The length of the line at p[0, avail) without its line end ("\n" or
// "\r\n"), and in *next where the following line begins; -1 when the
// line is not whole in the buffer or holds a CR of its own (which the
// field reads would drop, moving every column after it).
long whole_line(const char* p, size_t avail, size_t* next) {
  const void* lf = std::memchr(p, '\n', avail);
  if (lf == nullptr) return -1;
  size_t end = static_cast<size_t>(static_cast<const char*>(lf) - p);
  *next = end + 1;
  if (end > 0 && p[end - 1] == '\r') --end;
  if (std::memchr(p, '\r', end) != nullptr) return -1;
  return static_cast<long>(end);
}

// The date of q = " dddd ssdddd Xdd?dd" (the six-wide date right-aligned
// after spaces, X any byte but white space): what "%*4d%6ld %*c%2d%*c%2d"
// reads there, ending after the last digit. -1 for any other text.
long fixed_date(const char* q) {
  if (q[0] != ' ' || q[5] != ' ' || q[12] != ' ' || is_space(q[13]))
    return -1;
  for (int i : {1, 2, 3, 4, 14, 15, 17, 18})
    if (!is_digit(q[i])) return -1;
  int i = 6;
  while (i < 11 && q[i] == ' ') ++i;
  long date = 0;
  for (; i < 12; ++i) {
    if (!is_digit(q[i])) return -1;
    date = date * 10 + (q[i] - '0');
  }
  return date;
}

// 0 with the entry, consumed; 1 when it must be read field by field.
int read_entry_in_place(TextFile* f, ListEntry* entry) {
  const char* p;
  size_t avail = text_peek(f, kEntryPeek, &p);
  if (avail == 0) return 1;
  size_t second, after;
  // The name read takes 21 bytes of the first line, the rest read what is
  // left of it with its line end (at most kLineRead bytes).
  long first = whole_line(p, avail, &second);
  if (first < kDrawingNameCap || first - kDrawingNameCap >= kLineRead ||
      std::memchr(p, '\0', kDrawingNameCap) != nullptr)
    return 1;
  // The second line: 33 bytes, the updater, the date scan, then 4 and 6
  // bytes and the rest with its line end (at most kLineRest bytes).
  const char* line = p + second;
  long len = whole_line(line, avail - second, &after);
  long rest = len - kDateScan - kDateScanWidth - kTimeGap - kSecondId;
  if (rest < 0 || rest >= kLineRest) return 1;
  long date = fixed_date(line + kDateScan);
  if (date < 0) return 1;
  std::memcpy(entry->name, p, kDrawingNameCap);
  entry->name[kDrawingNameCap] = '\0';
  std::memcpy(entry->updater, line + kSkipColumns, kUpdaterCap);
  entry->updater[kUpdaterCap] = '\0';
  entry->date = static_cast<int32_t>(date);
  text_skip(f, second + after);
  return 0;
}

// A group or user name as the copy step will use it, in "F=%c:%s,%s" and
// the copier's paths: whole (a cut name, or one a NUL byte ends early,
// names another location) and a single path component of the drive.
bool usable_name(const char* word, int len, int cap) {
  if (len > cap || std::strlen(word) != static_cast<size_t>(len)) return false;
  // Code page 932: the second byte of ソ or 表 is 0x5C, and is no
  // backslash; a lead byte at the end has lost its second byte.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
       *p != '\0'; ++p) {
    if ((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC)) {
      if (*++p < 0x40) return false;
      continue;
    }
    if (std::strchr("\\/:,", *p) != nullptr) return false;
  }
  return std::strcmp(word, ".") != 0 && std::strcmp(word, "..") != 0;
}

int cut_in_header(const ListReader& list) {
  return fail(-1, "the list file %s ends inside a group header",
              list.path.c_str());
}

int unusable_name(const char* what, const char* name, int len, int cap) {
  return fail(-1, "the list names a %s \"%s%s\" that it cannot hold: at most "
              "%d characters, one folder name",
              what, name, len > cap ? "..." : "", cap);
}

}  // namespace

int open_list(const CopyParams& params, ListReader* list) {
  list->path = temp_host_path(params.work_drive, "$vadozaz.tmp");
  int rc = open_temp(list->path, kListFileLimit, &list->file);
  if (rc == 1)
    return fail(-1, "the lister left no list file %s", list->path.c_str());
  if (rc != 0) return -1;
  // The lister writes its eleven header lines before anything else: a file
  // that ends before the last of them (empty, one line of error text, a
  // folder in its place) is no list of the source, and must not pass for
  // one that names no drawing.
  for (int i = 0; i < kHeaderLines; ++i) {
    char line[kLineRead + 1];
    int n = text_gets(list->file, line, sizeof line);
    if (n > 0 && (line[n - 1] == '\n' || !text_eof(list->file))) continue;
    int err = last_os_error();
    bool unreadable = list->file->error;
    close_list(list);
    if (unreadable)
      return fail(-1, "cannot read the list file %s: %s", list->path.c_str(),
                  os_error_text(err).c_str());
    return fail(-1, "the list file %s is cut short in its header lines",
                list->path.c_str());
  }
  return 0;
}

int read_group_header(ListReader* list, GroupHeader* header) {
  TextFile* f = list->file;
  // "%7s%c %*7s%s %*6s%s": tag, drive, label and group, label and user.
  char tag[8];
  int tag_len = 0;
  bool got_tag = scan_word(f, 7, tag, 7, &tag_len);
  // Whatever the reads met at a list longer than any real one was cut.
  if (text_over_limit(f))
    return check_temp_limit(f, list->path, kListFileLimit);
  if (!got_tag) return 1;
  if (std::strcmp(tag, "DRIVE--") != 0) {
    // A first word that the end of the file cut inside the tag is a list
    // cut short, not the word after its last group.
    if (text_eof(f) && std::strncmp(tag, "DRIVE--", tag_len) == 0)
      return fail(-1, "the list file %s ends inside a group header",
                  list->path.c_str());
    return 1;
  }
  // From here on the end of the file means a list cut short.
  int drive = text_getc(f);
  if (drive == EOF)
    return fail(-1, "the list file %s ends inside a group header",
                list->path.c_str());
  // The drive goes into "F=%c:" of every request file: anything but a
  // letter (a line end, where a header lost its drive) would break the
  // request's lines. DOS drive letters ignore case; the copier gets the
  // upper-case one, as every item is upper-cased.
  if (drive >= 'a' && drive <= 'z') drive -= 'a' - 'A';
  if (drive < 'A' || drive > 'Z')
    return fail(-1, "the list file %s has a group header without a drive "
                "letter", list->path.c_str());
  char group[kGroupNameCap + 1] = {};
  char user[kUserNameCap + 1] = {};
  int group_len, user_len;
  skip_space(f);
  if (!scan_word(f, 7, nullptr, 0, nullptr) ||
      !scan_word(f, 0, group, kGroupNameCap, &group_len))
    return cut_in_header(*list);
  skip_space(f);
  // A user name the end of the file cut may be another user's.
  if (!scan_word(f, 6, nullptr, 0, nullptr) ||
      !scan_word(f, 0, user, kUserNameCap, &user_len) || text_eof(f))
    return cut_in_header(*list);
  // A longer name cannot be held, and a cut one would point the copy at
  // another location: the run ends instead.
  if (!usable_name(group, group_len, kGroupNameCap))
    return unusable_name("group", group, group_len, kGroupNameCap);
  if (!usable_name(user, user_len, kUserNameCap))
    return unusable_name("user", user, user_len, kUserNameCap);
  header->drive = static_cast<char>(drive);
  std::memcpy(header->group, group, sizeof group);
  std::memcpy(header->user, user, sizeof user);
  text_getc(f);  // the line end after the user name
  skip_line(f, kLineRead);
  skip_line(f, kLineRead);
  return 0;
}

int read_entry(ListReader* list, ListEntry* entry) {
  TextFile* f = list->file;
  if (list->in_place && read_entry_in_place(f, entry) == 0) return 0;
  for (;;) {
    char name[kDrawingNameCap + 1] = {};
    int n = text_gets(f, name, sizeof name);
    // Every group the lister writes ends with a blank line; a file that
    // ends before it was cut, and what it lost cannot be known.
    if (n == 0) return -1;
    if (name[0] == '\n') return 1;
    skip_line(f, kLineRead);
    skip_line(f, kSkipColumns);
    char updater[kUpdaterCap + 1] = {};
    text_gets(f, updater, sizeof updater);
    int32_t date = entry->date;
    scan_date(f, &date);
    // An entry the end of the file cut before its date and time were read
    // is not one the lister wrote whole: its name or date may be cut short
    // to another drawing's.
    if (text_eof(f)) return -1;
    skip_line(f, kTimeGap);
    skip_line(f, kSecondId);
    skip_line(f, kLineRest);
    // A NUL byte would end the name early, naming another drawing; such an
    // entry is left out.
    if (std::strlen(name) != static_cast<size_t>(n)) continue;
    std::memcpy(entry->name, name, sizeof name);
    std::memcpy(entry->updater, updater, sizeof updater);
    entry->date = date;
    return 0;
  }
}

void close_list(ListReader* list) {
  text_close(list->file);
  list->file = nullptr;
}
