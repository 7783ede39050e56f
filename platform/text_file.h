#ifndef BRELLAX_PLATFORM_TEXT_FILE_H_
#define BRELLAX_PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Files in the MS-DOS text convention, on every host, because the companion
// programs read and write them: writing turns each "\n" into CR LF; reading
// drops every CR and takes a Ctrl-Z byte (0x1A) as the end of the file.
// Paths are DOS texts, mapped with host_path().

// Opaque: the reads and writes below are the only way in, so that the
// buffer, the Ctrl-Z rule and the read limit stay this file's business.
struct TextFile;

// For reading a file the user named (the parameter file), wherever it
// leads: a link, a FIFO, a shell's /dev/fd/N. nullptr when it cannot be
// opened.
TextFile* text_open_named(const char* dos_path);
// Creates or replaces the file, never through a link; nullptr when it
// cannot be created.
TextFile* text_create(const char* dos_path, FileMode mode);
// For reading a file at a host path in a place others write (a drawing,
// an index rewritten from what is read): a regular file only, never
// reached through a symbolic link nor a FIFO, so that no other file's
// bytes are taken for it. nullptr when it cannot be opened so.
TextFile* text_open_host(const char* host);
// text_create for a path already mapped to the host (the stand-ins).
TextFile* text_create_host(const char* host, FileMode mode);
// A temporary file of this run (a host path), made new: never an existing
// file (one planted there, a FIFO) nor through a symbolic link;
// owner-only, and not inherited by the companions. nullptr with *reason.
TextFile* text_create_run_temp(const char* host, std::string* reason);
// A temporary file a companion of this run wrote, for reading: a regular
// file, not reached through a link, and on POSIX owned by this user with
// no other name. Reads stop after limit bytes; text_over_limit() then
// tells that the file holds more. nullptr with *reason, left empty when
// no file of that name is there.
TextFile* text_open_own_host(const char* host, uint64_t limit,
                             std::string* reason);
bool text_over_limit(const TextFile* f);
// Creates a file at a DOS path that is not there yet, under exactly the
// name given, never through a link: for a companion's file in a place
// others may write (the work root, a shared destination). *out is set when
// kCreated; a name taken by anything at all is kNameTaken, so that what is
// written is always this program's own new file.
[[nodiscard]] NewFile text_create_exclusive(const char* dos_path,
                                            FileMode mode, TextFile** out);
// 0, or -1 when any write, the final flush or the close failed.
int text_close(TextFile* f);
// Hands what was written so far to the system, so that a run ended by a
// signal leaves it in the file: 0, or -1 (also remembered for the close).
int text_flush(TextFile* f);
// The stamp of the open file (open_file_stamp): 0, or -1.
int text_stamp(TextFile* f, FileStamp* out);

// The next byte, or EOF at the end of the file or at a Ctrl-Z.
int text_getc(TextFile* f);
// Pushes back one byte (only one at a time, as the reads here need).
void text_ungetc(TextFile* f, int c);

// As fgets: reads at most size - 1 bytes, stopping after a line end, and
// NUL-terminates. Returns the number of bytes stored (0 at the end).
// A NUL byte in the file is stored like any other byte; the count tells.
int text_gets(TextFile* f, char* buf, int size);

// A read met the end of the file (as feof).
bool text_eof(const TextFile* f);
// A read or a write failed (as ferror); a failed read also ends the reads.
bool text_error(const TextFile* f);

// For readers of large files that parse lines in place: the bytes buffered
// from the read position on, as they stand in the file (CRs included; a
// Ctrl-Z and what follows it never show), refilled so that at least want
// bytes (at most half the buffer) are there unless the file ends first.
// *data points at them until the next read. Returns their number: 0 at the
// end, or while a pushed-back byte waits. Sets neither eof nor error; the
// next ordinary read does.
size_t text_peek(TextFile* f, size_t want, const char** data);
// Consumes n of the bytes text_peek showed.
void text_skip(TextFile* f, size_t n);

// Whether any of the eight bytes of v is a line end or a CR: a byte of
// v ^ pattern is zero exactly where v holds the pattern's byte.
inline bool text_has_line_byte(uint64_t v) {
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  uint64_t lf = v ^ (ones * '\n'), cr = v ^ (ones * '\r');
  return ((((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs) != 0;
}

// The number of bytes of p[0, n) before the first line end or CR: the run
// a read takes as it stands. The list reader makes several reads of every
// line of a list that may hold a million drawings: sixteen bytes are
// tested at a time where the compiler offers SSE2 (every x86-64 target),
// else eight, the last of a longer run overlapping the ones before; nothing
// outside p[0, n) is read.
inline size_t text_plain_run(const char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (;; i += 16) {
      if (i + 16 > n) i = n - 16;  // the last sixteen
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      int m = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
      if (m != 0) return i + static_cast<size_t>(__builtin_ctz(m));
      if (i + 16 == n) return n;
    }
  }
#endif
  if (n >= 8) {
    uint64_t v;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&v, p + i, sizeof v);
      if (text_has_line_byte(v)) break;
    }
    if (i + 8 > n) {
      if (i == n) return n;
      std::memcpy(&v, p + n - 8, sizeof v);
      if (!text_has_line_byte(v)) return n;
    }
  }
  while (i < n && p[i] != '\n' && p[i] != '\r') ++i;
  return i;
}

// The line ends and CRs of p[0, kTextMarkBytes): bit i % 64 of marks[i / 64]
// is set where p[i] is one. A reader that finds the lines of a record
// this way tests each byte once, where scanning for each line end in turn
// would test the same bytes again for every read that stops there.
enum : size_t { kTextMarkBytes = 128 };
inline void text_line_marks(const char* p, uint64_t marks[2]) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (size_t w = 0; w < 2; ++w) {
    uint64_t m = 0;
    for (size_t i = 0; i < 64; i += 16) {
      __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64 * w + i));
      uint64_t bits = static_cast<uint32_t>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
      m |= bits << i;
    }
    marks[w] = m;
  }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight bytes a word: the high bit of each byte that equals the
  // pattern's, gathered into one bit a byte by a multiplication.
  const uint64_t ones = 0x0101010101010101ull, lows = 0x7F7F7F7F7F7F7F7Full;
  const auto zero_bytes = [&](uint64_t x) {
    return ~(((x & lows) + lows) | x | lows);
  };
  for (size_t w = 0; w < 2; ++w) {
    uint64_t m = 0;
    for (size_t i = 0; i < 64; i += 8) {
      uint64_t v;
      std::memcpy(&v, p + 64 * w + i, sizeof v);
      const uint64_t hit =
          zero_bytes(v ^ (ones * '\n')) | zero_bytes(v ^ (ones * '\r'));
      m |= ((hit >> 7) * 0x0102040810204080ull >> 56) << i;
    }
    marks[w] = m;
  }
#else
  marks[0] = marks[1] = 0;
  for (size_t i = 0; i < kTextMarkBytes; ++i)
    if (p[i] == '\n' || p[i] == '\r') marks[i / 64] |= 1ull << (i % 64);
#endif
}

// Writes n bytes, each "\n" as CR LF. 0, or -1 on a write error.
int text_write(TextFile* f, const char* data, size_t n);
int text_puts(TextFile* f, const char* s);
int text_printf(TextFile* f, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

#endif  // BRELLAX_PLATFORM_TEXT_FILE_H_
