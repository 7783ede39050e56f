#ifndef BRELLAX_PLATFORM_ENCODING_WIN32_H_
#define BRELLAX_PLATFORM_ENCODING_WIN32_H_

#include <cstddef>
#include <string>

#include "platform/encoding.h"

// Code page 932 <-> UTF-16 for the wide Win32 calls, whatever the system's
// ANSI code page is. Windows only: platform/*_win32.cc and the Windows test
// helpers.

// 0 with the UTF-16 form of a code-page-932 text; -1 when the text is not
// valid code page 932 (out is then empty).
int cp932_to_wide(const char* text, size_t n, std::wstring* out);
int cp932_to_wide(const std::string& text, std::wstring* out);
// 0 with the code-page-932 form of a UTF-16 text; -1 when a character has
// none, never a look-alike ("best fit" would turn a yen sign into a
// backslash): out then holds '?' for it, good for a message only.
int wide_to_cp932(const wchar_t* text, size_t n, std::string* out);
int wide_to_cp932(const std::wstring& text, std::string* out);

// Path rules for code page 932 host names, which must never take the 0x5C
// second byte of a character such as "ソ" or "表" for a backslash.
// Where the last '\', '/' or ':' of its own is, or npos; and whether
// there is one.
size_t last_path_separator(const std::string& cp932);
bool has_path_separator(const std::string& cp932);
// dir and name with one backslash between them, none when dir is empty or
// ends in a separator of its own ("X:", "X:\").
std::string join_host_path(const std::string& dir, const std::string& name);

#endif  // BRELLAX_PLATFORM_ENCODING_WIN32_H_
