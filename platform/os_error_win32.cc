#include <windows.h>

#include <cstdio>

#include "platform/os_error.h"

int last_os_error() { return static_cast<int>(GetLastError()); }

std::string os_error_text(int code) {
  // FormatMessage answers in the system's language (Shift-JIS on a
  // Japanese system); a diagnostic line is ASCII, so the usual causes are
  // named here and the rest by number.
  static const struct {
    DWORD code;
    const char* text;
  } kTexts[] = {
      {ERROR_FILE_NOT_FOUND, "file not found"},
      {ERROR_PATH_NOT_FOUND, "path not found"},
      {ERROR_ACCESS_DENIED, "access denied"},
      {ERROR_INVALID_DRIVE, "no such drive"},
      {ERROR_WRITE_PROTECT, "write-protected"},
      {ERROR_NOT_READY, "drive not ready"},
      {ERROR_SHARING_VIOLATION, "file in use"},
      {ERROR_HANDLE_DISK_FULL, "disk full"},
      {ERROR_DISK_FULL, "disk full"},
      {ERROR_FILE_EXISTS, "file exists"},
      {ERROR_ALREADY_EXISTS, "file exists"},
      {ERROR_INVALID_NAME, "invalid name"},
      {ERROR_BAD_EXE_FORMAT, "not a valid program"},
      {ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
  };
  for (const auto& t : kTexts)
    if (t.code == static_cast<DWORD>(code)) return t.text;
  char text[48];
  std::snprintf(text, sizeof text, "Windows error %lu",
                static_cast<unsigned long>(static_cast<DWORD>(code)));
  return text;
}

std::string abnormal_end_text(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "ended abnormally (exception 0x%08lX)",
                static_cast<unsigned long>(static_cast<DWORD>(code)));
  return text;
}
