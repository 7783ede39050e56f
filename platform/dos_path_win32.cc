#include "platform/dos_path.h"

#include "platform/encoding_win32.h"

// Windows has the drives and backslash paths the program was written for:
// "D:\$pxr0000.prm" is opened as it stands and "\$vadozaz.tmp" is the root
// of the current drive. Names are not case-folded here: the file system
// already ignores case.
std::string host_path(const char* dos_path) { return dos_path; }

// The file system ignores case: the name is the file's whatever its case.
std::string host_path_exact_name(const char* dos_path) {
  return host_path(dos_path);
}

// "X:name" is a name in drive X's current directory: the colon ends the
// directory part as a separator does. By code page 932's rules: the second
// byte of "表" in "\表.TXT" is no backslash.
std::string host_dir_of(const std::string& host) {
  size_t cut = last_path_separator(host);
  return cut == std::string::npos ? "." : host.substr(0, cut + 1);
}

std::string host_name_of(const std::string& host) {
  size_t cut = last_path_separator(host);
  return cut == std::string::npos ? host : host.substr(cut + 1);
}
