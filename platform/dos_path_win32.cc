#include "platform/dos_path.h"

#include <windows.h>

#include <string>

#include "platform/ascii.h"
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

bool is_unmapped_host_path(const char*) { return false; }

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

std::string name_case_key(const std::string& cp932) {
  std::wstring wide;
  if (cp932_to_wide(cp932, &wide) != 0 || wide.empty())
    return ascii_case_key(cp932);
  // The invariant locale's upper case is the one-to-one table the file
  // system compares names by, not a language's rules.
  int n = static_cast<int>(wide.size());
  std::wstring upper(wide.size(), L'\0');
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), n,
                   &upper[0], n) != n)
    return ascii_case_key(cp932);
  // Kept as short as the name itself: the copy step holds a key for every
  // drawing it requests. An upper case that code page 932 lacks stays
  // UTF-16, after a byte no code page 932 text holds.
  std::string key;
  if (wide_to_cp932(upper, &key) == 0) return key;
  return "\xFF" + std::string(reinterpret_cast<const char*>(upper.data()),
                              upper.size() * sizeof(wchar_t));
}

namespace {

bool is_device_name(const std::wstring& name) {
  // The part before the first dot, spaces at its end aside: "AUX.DWG" and
  // "NUL .TXT" name the device too.
  std::wstring base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  std::string ascii;
  for (wchar_t c : base) {
    if (c >= 0x80) return false;
    ascii += ascii_upper(static_cast<char>(c));
  }
  if (ascii == "AUX" || ascii == "CON" || ascii == "NUL" || ascii == "PRN")
    return true;
  return ascii.size() == 4 && (ascii.compare(0, 3, "COM") == 0 ||
                               ascii.compare(0, 3, "LPT") == 0) &&
         ascii[3] >= '1' && ascii[3] <= '9';
}

}  // namespace

bool host_can_open_name(const std::string& cp932) {
  std::wstring name;
  // Without a UTF-16 form it is told as a name code page 932 lacks.
  if (cp932_to_wide(cp932, &name) != 0 || name.empty()) return true;
  wchar_t last = name.back();
  if (last == L'.' || last == L' ') return false;
  static const std::wstring kForbidden = L"*?\"<>|";
  for (wchar_t c : name)
    if (c < 0x20 || kForbidden.find(c) != std::wstring::npos) return false;
  return !is_device_name(name);
}
