#include "platform/text_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos_path.h"

struct TextFile {
  FILE* fp = nullptr;
  bool writing = false;
  bool eof = false;     // a read met the end of the file (as feof)
  bool error = false;   // a read or write failed
  bool ctrl_z = false;  // the buffer ends at a Ctrl-Z: nothing more to read
  bool over_limit = false;  // the file holds more than limit bytes
  int pushback = -1;
  uint64_t limit = UINT64_MAX, taken = 0;  // bytes the reads may take
  size_t pos = 0, len = 0;
  char buf[1 << 16];
};

static TextFile* wrap(FILE* fp, bool writing) {
  if (fp == nullptr) return nullptr;
  TextFile* f = new TextFile;
  f->fp = fp;
  f->writing = writing;
  return f;
}

TextFile* text_open_host(const char* host) {
  return wrap(open_regular_host_file(host), false);
}

TextFile* text_create_host(const char* host, FileMode mode) {
  return wrap(create_host_file(host, mode), true);
}

TextFile* text_create_run_temp(const char* host, std::string* reason) {
  FILE* fp = nullptr;
  errno = 0;
  NewFile rc = open_new_host_file(host, FileMode::kOwnerOnly, &fp);
  if (rc == NewFile::kCreated) return wrap(fp, true);
  if (rc == NewFile::kNameTaken)
    *reason = "another file of that name was made meanwhile";
  else
    *reason = errno != 0 ? std::strerror(errno) : "it cannot be created";
  return nullptr;
}

TextFile* text_open_own_host(const char* host, uint64_t limit,
                             std::string* reason) {
  TextFile* f = wrap(open_own_host_file(host, reason), false);
  if (f != nullptr) f->limit = limit;
  return f;
}

NewFile text_create_exclusive(const char* dos_path, FileMode mode,
                              TextFile** out) {
  FILE* fp = nullptr;
  // The exact name: a file that differs from it only in case is someone
  // else's, never the one made here.
  NewFile rc =
      open_new_host_file(host_path_exact_name(dos_path).c_str(), mode, &fp);
  *out = rc == NewFile::kCreated ? wrap(fp, true) : nullptr;
  return rc;
}

TextFile* text_open_named(const char* dos_path) {
  return wrap(open_named_host_file(host_path(dos_path).c_str()), false);
}

TextFile* text_create(const char* dos_path, FileMode mode) {
  return text_create_host(host_path(dos_path).c_str(), mode);
}

// Appends what the file has to the buffer, up to its end. Nothing from a
// Ctrl-Z on is ever read: cutting the buffer there once spares every read a
// test for it.
static void fill_buffer(TextFile* f) {
  if (f->ctrl_z) return;
  size_t want = sizeof f->buf - f->len;
  // One byte past the limit tells a file that holds more from one that
  // ends there.
  uint64_t left = f->limit - f->taken;
  if (left < want) want = static_cast<size_t>(left) + 1;
  size_t got = fread(f->buf + f->len, 1, want, f->fp);
  if (const void* z = std::memchr(f->buf + f->len, 0x1A, got)) {
    got = static_cast<size_t>(static_cast<const char*>(z) - (f->buf + f->len));
    f->ctrl_z = true;
  }
  if (got > left) {
    got = static_cast<size_t>(left);
    f->over_limit = true;
    f->ctrl_z = true;  // nothing more is read
  }
  f->taken += got;
  f->len += got;
}

// Refills the buffer: 0, or -1 at the end of the file (eof set).
static int text_refill(TextFile* f) {
  if (f->eof || f->writing) return -1;
  f->pos = f->len = 0;
  fill_buffer(f);
  if (f->len == 0) {
    if (!f->ctrl_z && ferror(f->fp)) f->error = true;
    f->eof = true;
    return -1;
  }
  return 0;
}

int text_getc(TextFile* f) {
  if (f->pushback >= 0) {
    int c = f->pushback;
    f->pushback = -1;
    return c;
  }
  // text_refill ends the buffer before a Ctrl-Z, so only CRs are left out
  // here.
  for (;;) {
    if (f->pos == f->len && text_refill(f) != 0) return EOF;
    unsigned char c = static_cast<unsigned char>(f->buf[f->pos++]);
    if (c != '\r') return c;
  }
}

void text_ungetc(TextFile* f, int c) {
  if (c != EOF) f->pushback = c;
}

bool text_eof(const TextFile* f) { return f->eof; }
bool text_error(const TextFile* f) { return f->error; }
bool text_over_limit(const TextFile* f) { return f->over_limit; }

#if defined(__GNUC__)
__attribute__((noinline))
#endif
static size_t peek_refill(TextFile* f, size_t want, const char** data) {
  *data = f->buf + f->pos;
  if (f->eof || f->writing || f->pushback >= 0) return 0;
  if (want > sizeof f->buf / 2) want = sizeof f->buf / 2;
  if (f->len - f->pos < want && !f->ctrl_z) {
    // Keep the bytes not yet read and fill the rest of the buffer.
    std::memmove(f->buf, f->buf + f->pos, f->len - f->pos);
    f->len -= f->pos;
    f->pos = 0;
    fill_buffer(f);
  }
  *data = f->buf + f->pos;
  return f->len - f->pos;
}

size_t text_peek(TextFile* f, size_t want, const char** data) {
  // Called once for every entry of a list: most calls find enough there,
  // and the refill is kept out of their way.
  if (f->pushback < 0 && !f->writing && f->len - f->pos >= want) {
    *data = f->buf + f->pos;
    return f->len - f->pos;
  }
  return peek_refill(f, want, data);
}

void text_skip(TextFile* f, size_t n) { f->pos += n; }

int text_gets(TextFile* f, char* buf, int size) {
  if (size <= 0) return 0;
  int n = 0;
  if (f->pushback >= 0 && size > 1) {
    buf[n++] = static_cast<char>(text_getc(f));
    if (buf[0] == '\n') {
      buf[n] = '\0';
      return n;
    }
  }
  // The list reader makes several reads of each line of a list that may
  // hold a million drawings: runs of plain bytes are found a word at a time
  // and copied straight from the buffer.
  while (n < size - 1) {
    if (f->pos == f->len && text_refill(f) != 0) break;
    const char* p = f->buf + f->pos;
    size_t want = static_cast<size_t>(size - 1 - n);
    if (want > f->len - f->pos) want = f->len - f->pos;
    size_t run = text_plain_run(p, want);
    std::memcpy(buf + n, p, run);
    n += static_cast<int>(run);
    f->pos += run;
    if (run == want) continue;
    ++f->pos;  // a CR is dropped, a line end kept and ends the read
    if (p[run] == '\n') {
      buf[n++] = '\n';
      break;
    }
  }
  buf[n] = '\0';
  return n;
}

static int flush_buffer(TextFile* f) {
  if (f->len > 0 && fwrite(f->buf, 1, f->len, f->fp) != f->len)
    f->error = true;
  f->len = 0;
  return f->error ? -1 : 0;
}

int text_write(TextFile* f, const char* data, size_t n) {
  // Runs up to each line end are copied whole; a request file is written
  // for every batch of a run.
  while (n > 0) {
    const void* lf = std::memchr(data, '\n', n);
    size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data)
                    : n;
    while (run > 0) {
      if (f->len == sizeof f->buf && flush_buffer(f) != 0) return -1;
      size_t room = sizeof f->buf - f->len;
      size_t take = run < room ? run : room;
      std::memcpy(f->buf + f->len, data, take);
      f->len += take;
      data += take;
      n -= take;
      run -= take;
    }
    if (lf == nullptr) break;
    if (f->len + 2 > sizeof f->buf && flush_buffer(f) != 0) return -1;
    f->buf[f->len++] = '\r';
    f->buf[f->len++] = '\n';
    ++data;
    --n;
  }
  return f->error ? -1 : 0;
}

int text_puts(TextFile* f, const char* s) {
  return text_write(f, s, std::strlen(s));
}

int text_printf(TextFile* f, const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    f->error = true;
    return -1;
  }
  if (static_cast<size_t>(n) < sizeof small) return text_write(f, small, n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  vsnprintf(&big[0], big.size(), format, args);
  va_end(args);
  return text_write(f, big.data(), static_cast<size_t>(n));
}

int text_flush(TextFile* f) {
  if (f == nullptr || !f->writing) return 0;
  flush_buffer(f);
  if (fflush(f->fp) != 0) f->error = true;
  return f->error ? -1 : 0;
}

int text_stamp(TextFile* f, FileStamp* out) {
  return open_file_stamp(f->fp, out);
}

int text_close(TextFile* f) {
  if (f == nullptr) return 0;
  bool bad = false;
  if (f->writing) {
    flush_buffer(f);
    bad = f->error || fflush(f->fp) != 0 || ferror(f->fp);
  }
  if (fclose(f->fp) != 0 && f->writing) bad = true;
  delete f;
  return bad ? -1 : 0;
}
