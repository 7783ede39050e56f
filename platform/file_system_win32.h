#ifndef BRELLAX_PLATFORM_FILE_SYSTEM_WIN32_H_
#define BRELLAX_PLATFORM_FILE_SYSTEM_WIN32_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"

// What the wide Win32 file calls share. Windows only: platform/*_win32.cc
// and the stand-ins' store_fs_win32.cc.

// The UTF-16 form of a host name; a name that is not code page 932 names
// no file (empty; the call that follows fails with ERROR_INVALID_NAME).
std::wstring wide_host_name(const std::string& host);
// The errors that say a file or a folder of the path is not there.
bool is_not_found_error(DWORD err);

// FILETIME counts 100-nanosecond ticks from 1601-01-01.
int64_t filetime_ticks(const FILETIME& ft);
// Whole seconds since 1970, rounded down as stat() gives them (also
// before 1970).
int64_t filetime_seconds(const FILETIME& ft);
// The time of seconds and ticks_past (the rest, in ticks): a copy keeps
// its source's time exactly.
FILETIME filetime_of(int64_t seconds, int64_t ticks_past);
// A stamp from what GetFileInformationByHandle gives (no change time).
void stamp_of_info(const BY_HANDLE_FILE_INFORMATION& info, FileStamp* out);

#endif  // BRELLAX_PLATFORM_FILE_SYSTEM_WIN32_H_
