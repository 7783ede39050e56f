#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"

namespace {

// Below a file, so that every open, create, stat or delete of it, and of
// anything a caller joins onto it, fails (ENOTDIR): a path with no host
// form must never become some other existing path.
const char kNoHostPath[] = "/dev/null/no-host-form";

// A component of code page 932 text in the host's UTF-8: 0, or -1 (told on
// the standard error, which shows the bytes that have no form as \xNN).
int to_host_name(const char* dos_path, std::string* part) {
  if (cp932_to_host(*part, part) == 0) return 0;
  // A path is mapped more than once (checked, then opened, as MSG= is):
  // one problem, one line.
  static std::string last_told;
  if (last_told != dos_path)
    note("%s: not code page 932 text, no such file name", dos_path);
  last_told = dos_path;
  return -1;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of dir that matches name without regard to case; of several,
// the first in byte order (the exact-case one was tried by the caller).
bool find_other_case(const std::string& dir, const std::string& name,
                     std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (struct dirent* e = readdir(d)) {
    if (!ascii_equal_ignoring_case(e->d_name, name.c_str())) continue;
    if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

std::string join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base == "/") return "/" + name;
  return base + "/" + name;
}

}  // namespace

std::string host_path_exact_name(const char* dos_path) {
  // Where the last component begins: after the last separator (never a
  // second byte of a double-byte character) or after a drive's colon.
  size_t start = 0;
  if (dos_path[0] != '\0' && dos_path[1] == ':') start = 2;
  for (size_t i = start; dos_path[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(dos_path[i]);
    if (c == '\\' || c == '/')
      start = i + 1;
    else if (is_cp932_lead(c) && dos_path[i + 1] != '\0')
      ++i;
  }
  std::string name = dos_path + start;
  if (to_host_name(dos_path, &name) != 0) return kNoHostPath;
  if (start == 0) return name;  // in the working directory
  std::string dir = host_path(std::string(dos_path, start).c_str());
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

bool is_unmapped_host_path(const char* host) {
  const size_t n = sizeof kNoHostPath - 1;
  return std::strncmp(host, kNoHostPath, n) == 0 &&
         (host[n] == '\0' || host[n] == '/');
}

std::string host_dir_of(const std::string& host) {
  size_t cut = host.rfind('/');
  return cut == std::string::npos ? "." : host.substr(0, cut + 1);
}

std::string host_name_of(const std::string& host) {
  size_t cut = host.rfind('/');
  return cut == std::string::npos ? host : host.substr(cut + 1);
}

std::string host_path(const char* dos_path) {
  const char* p = dos_path;
  std::string base;  // "" stands for the working directory
  std::vector<std::string> parts;
  if (is_ascii_letter(p[0]) && p[1] == ':') {
    // Drive X: is the entry "x:" of the working directory, as in Wine's
    // dosdevices folder; a drive-relative path is taken from its root.
    char drive[3] = {static_cast<char>(p[0] | 0x20), ':', '\0'};
    parts.push_back(drive);
    p += 2;
  } else if (p[0] == '/') {
    base = "/";
  }
  std::string part;
  for (;; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\\' || c == '/' || c == '\0') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      if (c == '\0') break;
    } else if (is_cp932_lead(c) && p[1] != '\0') {
      // ソ (83 5C) and 表 (95 5C): the second byte is never a separator.
      part += *p++;
      part += *p;
    } else {
      part += *p;
    }
  }
  for (std::string& s : parts)
    if (to_host_name(dos_path, &s) != 0) return kNoHostPath;
  if (parts.empty()) return base.empty() ? "." : base;

  // The exact text first: a store of a million drawings must not cost a
  // directory scan per drawing.
  std::string exact = base;
  for (const std::string& s : parts) exact = join(exact, s);
  if (exists(exact)) return exact;

  std::string resolved = base;
  bool below_missing = false;
  for (const std::string& s : parts) {
    std::string next = join(resolved, s);
    std::string other;
    if (!below_missing && s != "." && s != ".." && !exists(next)) {
      if (find_other_case(resolved, s, &other))
        next = join(resolved, other);
      else
        below_missing = true;  // nothing below it exists: keep the case given
    }
    resolved = next;
  }
  return resolved;
}

std::string name_case_key(const std::string& cp932) {
  return ascii_case_key(cp932);
}

bool host_can_open_name(const std::string&) { return true; }
