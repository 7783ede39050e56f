#include "platform/dos_path.h"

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

std::string host_path_exact_name(const char* dos_path) {
  std::string dos = dos_path;
  size_t cut = dos.find_last_of("\\/:");
  if (cut == std::string::npos) return dos;  // in the working directory
  std::string dir = host_path(dos.substr(0, cut + 1).c_str());
  char last = dir.empty() ? '\0' : dir.back();
  if (last != '/' && last != '\\' && last != ':') dir += '/';
  return dir + dos.substr(cut + 1);
}

std::string work_root_host_path(char work_drive) {
  return host_path(temp_path(work_drive, "").c_str());
}

std::string temp_host_path(char work_drive, const char* name) {
  std::string path = work_root_host_path(work_drive);
  // A Windows root ends in its separator already; a POSIX one never does.
  char last = path.empty() ? '\0' : path.back();
  if (last != '/' && last != '\\') path += '/';
  return path + name;
}
