#include "list/list_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "params/byte_scan.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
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

// Reads and discards what a line read of at most n bytes takes.
void skip_line(TextFile* f, int n) {
  char buf[kLineRead + 1];
  text_gets(f, buf, n + 1);
}


// The entry's reads are written once, over a source of bytes: the file
// itself, or the bytes already in its buffer (below). For the date scan a
// source is one of params/byte_scan.h (peek as text_getc gives the byte,
// left in place as a byte read and pushed back), with
//   bool skip_byte()  takes one byte, white space or not; false at the end;
// and for the other reads
//   int take(n, out)  what text_gets(out, n + 1) reads: at most n bytes,
//                     stopping after a line end; out may be null;
//   bool at_end()     a read met the end (text_eof);
//   bool whole()      whether everything read so far was there to read.

// The file, read through its own buffer.
struct FileBytes {
  TextFile* f;
  int peek() {
    int c = text_getc(f);
    text_ungetc(f, c);
    return c;
  }
  void advance() { text_getc(f); }
  int skip_space() { return scan_space(this); }
  bool skip_byte() { return scan_byte(this); }
  int take(int n, char* out) {
    char buf[kLineRead + 1];
    return text_gets(f, out != nullptr ? out : buf, n + 1);
  }
  bool at_end() const { return text_eof(f); }
  bool whole() const { return true; }
};

// White space, as a blank in a scan format or before %s and %d.
void skip_space(TextFile* f) {
  FileBytes b{f};
  scan_space(&b);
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
    if (is_ascii_space(c)) {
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

enum : size_t {
  kEntryPeek = 512,  // far more than the two lines of an entry
  kPlainLine = 256,  // longer lines are left to the byte reads
};

// The file's buffered bytes, as the file would give them if it ended where
// they end: a list of a million drawings must be read in about the time it
// takes to read the file at all, whatever columns its lister writes. at
// moves over the bytes as the reads move the read position, and is never
// left on a CR that a read has passed. An entry that runs past the
// buffered bytes (the buffer's end, or the file's, where a read of the file
// would refill or meet the end) is not whole, and is read again from the
// file.
struct BufferedBytes {
  const char* p;
  size_t at, end;
  bool ran_out;

  int peek() {
    for (; at < end; ++at)
      if (p[at] != '\r') return static_cast<unsigned char>(p[at]);
    ran_out = true;
    return -1;
  }
  void advance() { ++at; }
  int skip_space() { return scan_space(this); }
  bool skip_byte() { return scan_byte(this); }
  int take(int n, char* out) {
    int got = 0;
    for (;;) {
      size_t want = static_cast<size_t>(n - got);
      if (want > end - at) want = end - at;
      size_t run = text_plain_run(p + at, want);
      if (out != nullptr) std::memcpy(out + got, p + at, run);
      got += static_cast<int>(run);
      at += run;
      if (got == n) break;
      int c = peek();  // past any CRs
      if (c < 0) break;
      if (c == '\n') {
        ++at;
        if (out != nullptr) out[got] = '\n';
        ++got;
        break;
      }
    }
    if (out != nullptr) out[got] = '\0';
    return got;
  }
  bool at_end() const { return ran_out; }
  bool whole() const { return !ran_out; }
};

// "%*4d%6ld %*c%2d%*c%2d" over the second entry line: revision, date,
// 'T', hour, ':', minute. Only the date is kept; a conversion that fails
// ends the scan and leaves the date as it was.
template <class Bytes> inline
void scan_date(Bytes* b, int32_t* date) {
  long value;
  if (!scan_decimal(b, 4, &value)) return;
  if (!scan_decimal(b, 6, &value)) return;
  *date = static_cast<int32_t>(value);
  b->skip_space();
  if (!b->skip_byte()) return;
  if (!scan_decimal(b, 2, &value)) return;
  if (!b->skip_byte()) return;
  scan_decimal(b, 2, &value);
}

enum class EntryRead {
  kEntry,     // the entry, in the record
  kGroupEnd,  // the blank line that ends the group
  kCut,       // the file ends inside the group
  kLeftOut,   // an entry whose name holds a NUL byte
  kNotWhole,  // only from the buffer: read it from the file
};

template <class Bytes> inline
EntryRead read_fields(Bytes* b, ListEntry* entry) {
  char name[kDrawingNameCap + 1] = {};
  int n = b->take(kDrawingNameCap, name);
  // Every group the lister writes ends with a blank line; a file that
  // ends before it was cut, and what it lost cannot be known.
  if (n == 0) return b->whole() ? EntryRead::kCut : EntryRead::kNotWhole;
  if (name[0] == '\n') return EntryRead::kGroupEnd;
  b->take(kLineRead, nullptr);
  b->take(kSkipColumns, nullptr);
  char updater[kUpdaterCap + 1] = {};
  b->take(kUpdaterCap, updater);
  int32_t date = entry->date;
  scan_date(b, &date);
  // An entry the end of the file cut before its date and time were read
  // is not one the lister wrote whole: its name or date may be cut short
  // to another drawing's.
  if (b->at_end()) return b->whole() ? EntryRead::kCut : EntryRead::kNotWhole;
  b->take(kTimeGap, nullptr);
  b->take(kSecondId, nullptr);
  b->take(kLineRest, nullptr);
  if (!b->whole()) return EntryRead::kNotWhole;
  // A NUL byte would end the name early, naming another drawing; such an
  // entry is left out.
  if (std::strlen(name) != static_cast<size_t>(n)) return EntryRead::kLeftOut;
  std::memcpy(entry->name, name, sizeof name);
  std::memcpy(entry->updater, updater, sizeof updater);
  entry->date = date;
  return EntryRead::kEntry;
}

// The bytes of one line, for the date scan of an entry whose lines the
// reads can follow as sums (below). end is where the line's "\n" or "\r\n"
// begins: no digit, sign or blank of the line, so the scan stops there if
// not before. A scan that reaches it would go on over it, which only the
// byte reads follow; it then leaves no room for the reads after the scan,
// and the entry goes to them.
struct LineBytes {
  const char* at;
  const char* end;

  int peek() const { return static_cast<unsigned char>(*at); }
  void advance() { ++at; }
  int skip_space() {
    // ' ', '\t', '\v' and '\f' as bits of one word.
    const uint64_t kBlanks =
        1ull << ' ' | 1ull << '\t' | 1ull << '\v' | 1ull << '\f';
    while (static_cast<unsigned char>(*at) <= ' ' &&
           (kBlanks >> static_cast<unsigned char>(*at) & 1) != 0)
      ++at;
    return peek();
  }
  bool skip_byte() {
    if (at == end) return false;
    ++at;
    return true;
  }
};

// Bit i of *digits and *blanks: p[i] of p[0, kUsualDate) is a digit, or
// white space as skip_space takes it (no line end).
enum : size_t { kUsualDate = 19 };
void date_masks(const char* p, uint32_t* digits, uint32_t* blanks) {
#if defined(__SSE2__)
  const auto masks = [](__m128i v, uint32_t* d, uint32_t* b) {
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const __m128i blank = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\v')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\f'))));
    *d = static_cast<uint32_t>(_mm_movemask_epi8(digit));
    *b = static_cast<uint32_t>(_mm_movemask_epi8(blank));
  };
  uint32_t d0, b0, d1, b1;
  masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), &d0, &b0);
  masks(_mm_loadu_si128(
            reinterpret_cast<const __m128i*>(p + kUsualDate - 16)),
        &d1, &b1);
  *digits = d0 | d1 << (kUsualDate - 16);
  *blanks = b0 | b1 << (kUsualDate - 16);
#else
  *digits = *blanks = 0;
  for (size_t i = 0; i < kUsualDate; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    *digits |= static_cast<uint32_t>(is_ascii_digit(c)) << i;
    *blanks |= static_cast<uint32_t>(c == ' ' || c == '\t' || c == '\v' ||
                                     c == '\f') << i;
  }
#endif
}

// scan_date where the line holds, after the updater, the columns every
// lister writes (" rrrr dddddd Thh:mm", the revision right-aligned in
// its four columns): the same date and the same place after the scan,
// found from one look at the 19 bytes. false, nothing read, for any other
// bytes there.
bool usual_date(LineBytes* b, int32_t* date) {
  if (b->end - b->at < static_cast<long>(kUsualDate)) return false;
  uint32_t digits, blanks;
  date_masks(b->at, &digits, &blanks);
  // The revision: blanks, then one to four digits up to its last column.
  const uint32_t revision = digits >> 1 & 0xF;
  if ((revision != 0x8 && revision != 0xC && revision != 0xE &&
       revision != 0xF) ||
      (blanks >> 1 & 0xF) != (~revision & 0xF))
    return false;
  // A blank before the revision, the date and the time; six digits of
  // date, two of hour and two of minute; no blank where the 'T' is.
  const uint32_t kBlanks = 1u << 0 | 1u << 5 | 1u << 12;
  const uint32_t kDigits = 0x3Fu << 6 | 0x3u << 14 | 0x3u << 17;
  if ((blanks & (kBlanks | 1u << 13)) != kBlanks ||
      (digits & kDigits) != kDigits)
    return false;
  const auto digit = [b](int i) { return b->at[6 + i] - '0'; };
  *date = ((((digit(0) * 10 + digit(1)) * 10 + digit(2)) * 10 + digit(3)) *
               10 + digit(4)) * 10 + digit(5);
  b->at += kUsualDate;
  return true;
}

// The length of the line at p[0, avail) without its line end ("\n" or
// "\r\n"), and in *next where the following line begins; -1 when the line
// is not whole in the buffer, longer than kPlainLine or holds a CR of its
// own.
long plain_line(const char* p, size_t avail, size_t* next) {
  if (avail > kPlainLine) avail = kPlainLine;
  size_t end = text_plain_run(p, avail);
  size_t eol = end < avail && p[end] == '\r' ? 2 : 1;
  if (end + eol > avail || p[end + eol - 1] != '\n') return -1;
  *next = end + eol;
  return static_cast<long>(end);
}

// Where the two lines of an entry lie in the bytes after its name:
// second, where its second line begins; len, that line's length without
// its line end; after, the second line's bytes with the line end.
struct EntryLines {
  size_t second;
  long len;
  size_t after;
};

// The first marked byte at or after from, or kTextMarkBytes.
size_t next_mark(const uint64_t marks[2], size_t from) {
  if (from < 64) {
    uint64_t m = marks[0] & (~0ull << from);
    if (m != 0) return static_cast<size_t>(__builtin_ctzll(m));
    from = 64;
  }
  if (from >= kTextMarkBytes) return kTextMarkBytes;
  uint64_t m = marks[1] & (~0ull << (from - 64));
  return m != 0 ? 64 + static_cast<size_t>(__builtin_ctzll(m))
                : kTextMarkBytes;
}

// The line end ("\n" or "\r\n") at a marked byte at, all within the
// marked bytes: its length, or 0 for a CR of its own.
size_t marked_line_end(const char* p, size_t at) {
  if (at >= kTextMarkBytes) return 0;
  if (p[at] == '\n') return 1;
  return at + 1 < kTextMarkBytes && p[at + 1] == '\n' ? 2 : 0;
}

// The lines of an entry of the usual size, found from the marks of its
// first kTextMarkBytes bytes (avail at least that): the name holds no line
// end or CR, each line ends at its first marked byte. false when they do
// not lie so.
bool marked_lines(const char* p, EntryLines* lines) {
  uint64_t marks[2];
  text_line_marks(p, marks);
  if ((marks[0] & ((1ull << kDrawingNameCap) - 1)) != 0) return false;
  size_t end = next_mark(marks, kDrawingNameCap);
  size_t eol = marked_line_end(p, end);
  // The rest of the first line and its end within one read of kLineRead.
  if (eol == 0 || end + eol - kDrawingNameCap > kLineRead) return false;
  lines->second = end + eol;
  end = next_mark(marks, lines->second);
  eol = marked_line_end(p, end);
  if (eol == 0) return false;
  lines->len = static_cast<long>(end - lines->second);
  lines->after = end - lines->second + eol;
  return true;
}

// The same, by scanning each line for its end: for an entry longer than
// the marked bytes, or one that only avail bytes are buffered of, or one
// with a CR inside its first line.
bool scanned_lines(const char* p, size_t avail, EntryLines* lines) {
  if (text_plain_run(p, kDrawingNameCap) != kDrawingNameCap) return false;
  size_t rest = avail - kDrawingNameCap;
  if (rest > kLineRead) rest = kLineRead;
  const char* name_end = p + kDrawingNameCap;
  size_t to_eol = text_plain_run(name_end, rest);
  // Mostly the line end, or the CR before it; else look further.
  if (to_eol < rest && name_end[to_eol] == '\r') ++to_eol;
  if (to_eol >= rest || name_end[to_eol] != '\n') {
    const void* lf = std::memchr(name_end, '\n', rest);
    if (lf == nullptr) return false;
    to_eol = static_cast<size_t>(static_cast<const char*>(lf) - name_end);
  }
  lines->second = kDrawingNameCap + to_eol + 1;
  lines->len = plain_line(p + lines->second, avail - lines->second,
                          &lines->after);
  return lines->len >= 0;
}

// Whether the 21 bytes of a name hold no NUL: sixteen bytes at a time
// where the compiler offers SSE2 (the last sixteen overlapping), else
// eight.
bool nul_free_name(const char* p) {
  static_assert(kDrawingNameCap > 16 && kDrawingNameCap <= 24, "two, three");
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(p + kDrawingNameCap - 16));
  return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(lo, zero),
                                        _mm_cmpeq_epi8(hi, zero))) == 0;
#else
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  for (size_t at : {0, 8, kDrawingNameCap - 8}) {
    uint64_t v;
    std::memcpy(&v, p + at, sizeof v);
    if (((v - ones) & ~v & highs) != 0) return false;
  }
  return true;
#endif
}

// The name field of the entry, from the name's 21 bytes at p: stored as
// the words the copy step's name check reads back at once (bytes 0-15,
// 16-19, then 20 and the NUL), since a read that spans two stores waits
// until both have reached the cache.
void store_name(char (&name)[kDrawingNameCap + 1], const char* p) {
  static_assert(sizeof name == 22, "16 + 4 + 2 bytes");
  std::memcpy(name, p, 16);
  uint32_t mid;
  std::memcpy(&mid, p + 16, sizeof mid);
  std::memcpy(name + 16, &mid, sizeof mid);
  const char last[2] = {p[20], '\0'};
  uint16_t tail;
  std::memcpy(&tail, last, sizeof tail);
  std::memcpy(name + 20, &tail, sizeof tail);
}

// The reads of read_fields over an entry laid out so that each is a sum:
// its name holds no line end, CR or NUL; the rest of its first line and
// the line end take at most kLineRead bytes (a CR there is dropped, which
// changes no count that matters); its second line holds no CR but before
// its line end, and every read on it but the last ends inside it. Only the
// date is scanned byte by byte. The entry and in *used the bytes it took,
// or EntryRead::kNotWhole for an entry the reads must follow byte by byte.
EntryRead read_plain_entry(const char* p, size_t avail, ListEntry* entry,
                           size_t* used) {
  // The blank line that ends the group.
  size_t blank = avail > 0 && p[0] == '\r' ? 1 : 0;
  if (avail > blank && p[blank] == '\n') {
    *used = blank + 1;
    return EntryRead::kGroupEnd;
  }
  if (avail < kDrawingNameCap || !nul_free_name(p)) return EntryRead::kNotWhole;
  EntryLines lines;
  if (!(avail >= kTextMarkBytes && marked_lines(p, &lines)) &&
      !scanned_lines(p, avail, &lines))
    return EntryRead::kNotWhole;
  const char* line = p + lines.second;
  const long len = lines.len;
  if (len < kSkipColumns + kUpdaterCap) return EntryRead::kNotWhole;
  LineBytes scan{line + kSkipColumns + kUpdaterCap, line + len};
  int32_t date = entry->date;
  if (!usual_date(&scan, &date)) scan_date(&scan, &date);
  // Then 4 and 6 bytes, and the rest with the line end (at most kLineRest
  // bytes).
  long left = static_cast<long>(line + len - scan.at) - kTimeGap - kSecondId;
  if (left < 0 || left >= kLineRest) return EntryRead::kNotWhole;
  store_name(entry->name, p);
  std::memcpy(entry->updater, line + kSkipColumns, kUpdaterCap);
  entry->updater[kUpdaterCap] = '\0';
  entry->date = date;
  *used = lines.second + lines.after;
  return EntryRead::kEntry;
}

// Hands the bytes taken from the window back to the file: before any
// other read of it.
void close_window(ListReader* list) {
  text_skip(list->file, list->window_taken);
  list->window = nullptr;
  list->window_len = list->window_taken = 0;
}

// The entry from the buffered bytes, consumed; EntryRead::kNotWhole (nothing
// consumed) when it runs past them. The bytes are looked at again only
// when fewer are left than an entry may take.
EntryRead read_entry_in_place(ListReader* list, ListEntry* entry) {
  if (list->window_len - list->window_taken < kEntryPeek) {
    close_window(list);
    list->window_len = text_peek(list->file, kEntryPeek, &list->window);
  }
  const char* p = list->window + list->window_taken;
  const size_t avail = list->window_len - list->window_taken;
  size_t used;
  EntryRead rc = read_plain_entry(p, avail, entry, &used);
  if (rc == EntryRead::kNotWhole) {
    BufferedBytes b{p, 0, avail, false};
    rc = read_fields(&b, entry);
    used = b.at;
  }
  if (rc != EntryRead::kNotWhole) list->window_taken += used;
  return rc;
}

// A group or user name as the copy step will use it, in "F=%c:%s,%s" and
// the copier's paths: whole (a cut name, or one a NUL byte ends early,
// names another location) and a single path component of the drive.
bool usable_name(const char* word, int len, int cap) {
  if (len > cap || std::strlen(word) != static_cast<size_t>(len)) return false;
  // Code page 932: the second byte of ソ or 表 is 0x5C, and is no
  // backslash; a lead byte at the end has lost its second byte.
  for (const char* p = word; *p != '\0';) {
    size_t width = cp932_char_width(p);
    if (width == 0) return false;
    if (width == 1 && std::strchr("\\/:,", *p) != nullptr) return false;
    p += width;
  }
  return std::strcmp(word, ".") != 0 && std::strcmp(word, "..") != 0;
}

ListRead cut_in_header(const ListReader& list) {
  note("the list file %s ends inside a group header",
       host_for_line(list.path).c_str());
  return ListRead::kFailed;
}

ListRead unusable_name(const char* what, const char* name, int len, int cap) {
  note("the list names a %s \"%s%s\" that it cannot hold: at most %d "
       "characters, one folder name",
       what, name, len > cap ? "..." : "", cap);
  return ListRead::kFailed;
}

}  // namespace

int open_list(const CopyParams& params, ListReader* list) {
  list->path = temp_host_path(params.work_drive, kListFileName);
  TempOpen opened = open_temp(list->path, kListFileLimit, &list->file);
  if (opened == TempOpen::kNothingThere)
    return fail(-1, "the lister left no list file %s",
                host_for_line(list->path).c_str());
  if (opened != TempOpen::kOpened) return -1;
  // The lister writes its eleven header lines before anything else: a file
  // that ends before the last of them (empty, one line of error text, a
  // folder in its place) is no list of the source, and must not pass for
  // one that names no drawing.
  for (int i = 0; i < kHeaderLines; ++i) {
    char line[kLineRead + 1];
    int n = text_gets(list->file, line, sizeof line);
    if (n > 0 && (line[n - 1] == '\n' || !text_eof(list->file))) continue;
    int err = last_os_error();
    bool unreadable = text_error(list->file);
    close_list(list);
    if (unreadable)
      return fail(-1, "cannot read the list file %s: %s",
                  host_for_line(list->path).c_str(),
                  os_error_text(err).c_str());
    return fail(-1, "the list file %s is cut short in its header lines",
                host_for_line(list->path).c_str());
  }
  return 0;
}

ListRead read_group_header(ListReader* list, GroupHeader* header) {
  close_window(list);
  TextFile* f = list->file;
  // "%7s%c %*7s%s %*6s%s": tag, drive, label and group, label and user.
  char tag[8];
  int tag_len = 0;
  bool got_tag = scan_word(f, 7, tag, 7, &tag_len);
  // Whatever the reads met at a list longer than any real one was cut.
  if (text_over_limit(f) &&
      check_temp_limit(f, list->path, kListFileLimit) != 0)
    return ListRead::kFailed;
  if (!got_tag) return ListRead::kEnd;
  if (std::strcmp(tag, "DRIVE--") != 0) {
    // A first word that the end of the file cut inside the tag is a list
    // cut short, not the word after its last group.
    if (text_eof(f) && std::strncmp(tag, "DRIVE--", tag_len) == 0)
      return cut_in_header(*list);
    return ListRead::kEnd;
  }
  // From here on the end of the file means a list cut short.
  int drive = text_getc(f);
  if (drive == EOF) return cut_in_header(*list);
  // The drive goes into "F=%c:" of every request file: anything but a
  // letter (a line end, where a header lost its drive) would break the
  // request's lines. DOS drive letters ignore case; the copier gets the
  // upper-case one, as every item is upper-cased.
  if (!is_ascii_letter(drive)) {
    note("the list file %s has a group header without a drive letter",
         host_for_line(list->path).c_str());
    return ListRead::kFailed;
  }
  drive = ascii_upper(static_cast<char>(drive));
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
  return ListRead::kItem;
}

ListRead read_entry(ListReader* list, ListEntry* entry) {
  EntryRead rc = EntryRead::kLeftOut;
  while (rc == EntryRead::kLeftOut && list->in_place)
    rc = read_entry_in_place(list, entry);
  if (rc == EntryRead::kEntry) return ListRead::kItem;
  close_window(list);
  FileBytes file{list->file};
  while (rc == EntryRead::kLeftOut || rc == EntryRead::kNotWhole)
    rc = read_fields(&file, entry);
  if (rc == EntryRead::kEntry) return ListRead::kItem;
  return rc == EntryRead::kGroupEnd ? ListRead::kEnd : ListRead::kFailed;
}

void close_list(ListReader* list) {
  close_window(list);
  text_close(list->file);
  list->file = nullptr;
}
