// On Windows "\$vadozaz.tmp" is the root of the current drive, so a test's
// working directory must be the root of a drive of its own: the scratch
// drive named by BRELLAX_TEST_DRIVE (tests/wine/wine_run.sh maps it, and
// runs one test process at a time). Each other drive X: is the folder
// "drive-x" of that root, mapped by the same script; make_dir("x:")
// creates it, as it creates the entry "x:" on POSIX.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/encoding_win32.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

char scratch_drive() {
  const char* d = std::getenv("BRELLAX_TEST_DRIVE");
  if (d == nullptr || !std::isalpha(static_cast<unsigned char>(d[0]))) {
    std::fprintf(stderr,
                 "BRELLAX_TEST_DRIVE is not set: run the tests through "
                 "tests/wine/wine_run.sh (or name a scratch drive letter)\n");
    std::abort();
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
}

void clear_root(const std::string& root) {
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end;
       it.increment(ec))
    fs::remove_all(it->path(), ec);
}

}  // namespace

TempDir::TempDir() {
  std::error_code ec;
  old_cwd_ = fs::current_path(ec).string();
  path_ = std::string(1, scratch_drive()) + ":";
  clear_root(path_ + "\\");
  fs::current_path(path_ + "\\", ec);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::current_path(old_cwd_, ec);
  clear_root(path_ + "\\");
}

void make_dir(const std::string& path) {
  std::error_code ec;
  if (path.size() >= 2 && path[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(path[0]))) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    char scratch = static_cast<char>(std::tolower(scratch_drive()));
    if (letter != scratch)
      fs::create_directory(std::string(1, scratch) + ":\\drive-" + letter, ec);
  }
  fs::create_directories(path, ec);
}

int set_env(const char* name, const char* value) {
  // Both copies: the C runtime's (getenv) and the process's, which
  // CreateProcess hands to the child. The runtime's goes first: it also
  // sets the process's through the ANSI code page, which the wide call
  // then puts right.
  std::wstring wname, wvalue;
  if (cp932_to_wide(name, std::strlen(name), &wname) != 0 ||
      (value != nullptr &&
       cp932_to_wide(value, std::strlen(value), &wvalue) != 0))
    return -1;
  // _putenv, not _putenv_s: Windows XP's msvcrt has no _putenv_s. It
  // copies the text; "NAME=" removes the variable.
  std::string entry = std::string(name) + "=" + (value == nullptr ? "" : value);
  if (_putenv(entry.c_str()) != 0) return -1;
  if (!SetEnvironmentVariableW(wname.c_str(),
                               value == nullptr ? nullptr : wvalue.c_str())) {
    if (value != nullptr || GetLastError() != ERROR_ENVVAR_NOT_FOUND) return -1;
  }
  return 0;
}

int set_file_mtime(const std::string& host, int64_t seconds, int64_t finer) {
  std::wstring name;
  if (cp932_to_wide(host, &name) != 0) return -1;
  HANDLE h = CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  // 100-nanosecond ticks since 1601.
  uint64_t ticks = static_cast<uint64_t>(seconds * 10000000LL +
                                         116444736000000000LL + finer);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  BOOL ok = SetFileTime(h, nullptr, &ft, &ft);
  if (!CloseHandle(h)) ok = FALSE;
  return ok ? 0 : -1;
}
