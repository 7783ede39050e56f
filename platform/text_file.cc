#include "platform/text_file.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/dos_path.h"

static TextFile* wrap(FILE* fp, bool writing) {
  if (fp == nullptr) return nullptr;
  TextFile* f = new TextFile;
  f->fp = fp;
  f->writing = writing;
  return f;
}

TextFile* text_open_host(const char* host) {
  return wrap(open_host_file(host, false, FileMode::kShared), false);
}

TextFile* text_create_host(const char* host, FileMode mode) {
  return wrap(open_host_file(host, true, mode), true);
}

TextFile* text_open(const char* dos_path) {
  return text_open_host(host_path(dos_path).c_str());
}

TextFile* text_create(const char* dos_path, FileMode mode) {
  return text_create_host(host_path(dos_path).c_str(), mode);
}

int text_refill(TextFile* f) {
  if (f->eof || f->writing) return -1;
  f->pos = 0;
  f->len = fread(f->buf, 1, sizeof f->buf, f->fp);
  if (f->len == 0) {
    if (ferror(f->fp)) f->error = true;
    f->eof = true;
    return -1;
  }
  return 0;
}

int text_gets(TextFile* f, char* buf, int size) {
  int n = 0;
  while (n < size - 1) {
    int c = text_getc(f);
    if (c == EOF) break;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (size > 0) buf[n] = '\0';
  return n;
}

static int flush_buffer(TextFile* f) {
  if (f->len > 0 && fwrite(f->buf, 1, f->len, f->fp) != f->len)
    f->error = true;
  f->len = 0;
  return f->error ? -1 : 0;
}

int text_write(TextFile* f, const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (f->len + 2 > sizeof f->buf && flush_buffer(f) != 0) return -1;
    if (data[i] == '\n') f->buf[f->len++] = '\r';
    f->buf[f->len++] = data[i];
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
