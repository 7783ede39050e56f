/*
 * Builds temporary file names as DOS text and as host paths; the host form resolves only the root
 * through host_path() and appends the name untouched.
 */
#include "platform/dos_path.h"

#include "platform/ascii.h"
#include "platform/encoding.h"

std::string temp_path(char work_drive, const char* name) {
  std::string path;
  if (work_drive != '\0') {
    path += work_drive;
    path += ':';
  }
  path += '\\';
  path += name;
  return path;
}

std::string work_root_host_path(char work_drive) {
  // The empty name leaves just the root: 'C' gives "C:\", NUL gives "\".
  return host_path(temp_path(work_drive, "").c_str());
}

std::string temp_host_path(char work_drive, const char* name) {
  std::string path = work_root_host_path(work_drive);
  // A Windows root ends in its separator already; a POSIX one never does.
  char last = path.empty() ? '\0' : path.back();
  if (last != '/' && last != '\\') path += '/';
  return path + name;
}

std::string ascii_case_key(const std::string& cp932) {
  std::string key = cp932;
  upcase_cp932(&key[0], key.size());
  return key;
}
