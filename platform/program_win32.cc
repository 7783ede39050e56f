// Program start on Windows. Nothing goes through cmd.exe: the companions
// are started by CreateProcessW with the full path found by our own search
// and a command line that the child's C runtime splits back into exactly
// our argument vector. Both are built in code page 932 and converted, so
// the system's ANSI code page does not matter.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/command_line_win32.h"
#include "platform/interrupt.h"
#include "platform/encoding.h"
#include "platform/encoding_win32.h"
#include "platform/program.h"

namespace {

bool is_file(const std::string& path) {
  std::wstring name;
  if (cp932_to_wide(path, &name) != 0) return false;
  DWORD attr = GetFileAttributesW(name.c_str());
  return attr != INVALID_FILE_ATTRIBUTES &&
         (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The path as found when it has no whole form (it was just found, so this
// does not happen short of a race).
std::string full_path(const std::string& path) {
  std::wstring name, buf(MAX_PATH, L'\0');
  if (cp932_to_wide(path, &name) != 0) return path;
  for (;;) {
    DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(buf.size()),
                               &buf[0], nullptr);
    if (n == 0) return path;
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.assign(n, L'\0');
  }
  std::string full;
  return wide_to_cp932(buf, &full) == 0 ? full : path;
}

// The process environment as the child will receive it (the C runtime's
// copy may differ from it). A PATH element
// with a character that code page 932 lacks names no folder of ours: it
// comes back with '?' there, which no file name holds.
bool get_env(const wchar_t* name, std::string* value) {
  std::wstring w(64, L'\0');
  for (;;) {
    DWORD n = GetEnvironmentVariableW(name, &w[0], static_cast<DWORD>(w.size()));
    if (n == 0) return false;
    if (n < w.size()) {
      w.resize(n);
      break;
    }
    w.assign(n, L'\0');
  }
  wide_to_cp932(w, value);
  return true;
}



// Quotes one argument for the Microsoft C runtime's splitting: white space
// separates arguments; 2n backslashes before a quote are n backslashes and
// a quote that opens or closes; 2n+1 backslashes before a quote are n
// backslashes and a literal quote; other backslashes are literal. In a
// double-byte code page the runtime reads a lead byte and its trail byte as
// one character, and the wide command line has the character whole, so a
// trail byte 0x5C (as in "表" or "ソ") is never a backslash: counting it as
// one would add a backslash and shift every argument after it.
void append_quoted(std::string* cmd, const char* arg) {
  if (*arg != '\0' && std::strpbrk(arg, " \t\n\v\"") == nullptr) {
    *cmd += arg;
    return;
  }
  *cmd += '"';
  for (const char* p = arg;; ++p) {
    size_t backslashes = 0;
    while (*p == '\\') {
      ++backslashes;
      ++p;
    }
    if (*p == '\0') {
      // They precede the closing quote: double them.
      cmd->append(backslashes * 2, '\\');
      break;
    }
    if (*p == '"') {
      cmd->append(backslashes * 2 + 1, '\\');
      *cmd += '"';
    } else if (is_cp932_lead(static_cast<unsigned char>(*p)) && p[1] != '\0') {
      cmd->append(backslashes, '\\');
      *cmd += *p++;
      *cmd += *p;
    } else {
      cmd->append(backslashes, '\\');
      *cmd += *p;
    }
  }
  *cmd += '"';
}

// What a batch file or a parent sees when a process is ended by an
// unhandled exception (access violation 0xC0000005, stack overflow
// 0xC00000FD, a fail-fast 0xC0000409, Ctrl-C 0xC000013A, ...) is the
// NTSTATUS of it: severity "error", customer and reserved bits clear.
// No program exits with such a value on purpose; exit(-1) is 0xFFFFFFFF and
// stays a normal exit.
bool is_exception_code(DWORD code) { return (code & 0xF0000000u) == 0xC0000000u; }

// A companion still running this long after the console's event is
// ended: the run must end, and the batch's files with it.
const DWORD kChildGraceMs = 3000;
const DWORD kWaitSliceMs = 250;

// Waits for the child to end, looking at the interrupt between slices.
bool wait_for_child(HANDLE process) {
  DWORD interrupted_at = 0;
  bool ended = false;
  for (;;) {
    DWORD w = WaitForSingleObject(process, kWaitSliceMs);
    if (w == WAIT_OBJECT_0) return true;
    if (w != WAIT_TIMEOUT) return false;
    if (interruption() == 0 || ended) continue;
    // GetTickCount wraps after 49 days; the difference does not mind.
    DWORD now = GetTickCount();
    if (interrupted_at == 0) interrupted_at = now | 1;
    if (now - interrupted_at >= kChildGraceMs)
      ended = TerminateProcess(process, 0xC000013Au) != 0;
  }
}

}  // namespace

std::string windows_command_line(const char* const argv[]) {
  std::string cmd;
  // The runtime reads the program name by other rules: up to the first
  // blank, or between quotes, backslashes taken as they are.
  bool blank = std::strpbrk(argv[0], " \t") != nullptr;
  if (blank) cmd += '"';
  cmd += argv[0];
  if (blank) cmd += '"';
  for (int i = 1; argv[i] != nullptr; ++i) {
    cmd += ' ';
    append_quoted(&cmd, argv[i]);
  }
  return cmd;
}

int find_program(const char* name, std::string* path) {
  // The first file of that name is the program, as on DOS: one that cannot
  // be run is reported as not started, not skipped.
  if (has_path_separator(name)) {
    if (!is_file(name)) return -1;
    *path = full_path(name);
    return 0;
  }
  if (is_file(name)) {
    *path = full_path(name);
    return 0;
  }
  std::string env;
  if (!get_env(L"PATH", &env)) return -1;
  size_t start = 0;
  for (;;) {
    size_t end = env.find(';', start);
    std::string dir = env.substr(start, end == std::string::npos ? end : end - start);
    // cmd.exe allows a quoted element ("C:\Program Files\Tools"); an empty
    // one names nothing (the current directory was searched first).
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
      dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty()) {
      std::string candidate = join_host_path(dir, name);
      if (is_file(candidate)) {
        *path = full_path(candidate);
        return 0;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return -1;
}

RunResult run_found_program(const std::string& path,
                            const char* const argv[]) {
  RunResult r;
  std::wstring program, cmd;
  if (cp932_to_wide(path, &program) != 0 ||
      cp932_to_wide(windows_command_line(argv), &cmd) != 0) {
    // An argument that is not code page 932 text has no wide form.
    r.kind = RunResult::kNotStarted;
    r.code = ERROR_NO_UNICODE_TRANSLATION;
    return r;
  }
  // An interrupted run starts nothing more.
  leave_if_interrupted();
  // Our own buffered output must come before the child's (a failed write
  // of it is told at the end).
  (void)flush_output(nullptr);
  std::fflush(nullptr);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // Handles inherited so that the child writes to our console or to the
  // file a batch file redirected us to; our own files are not inheritable.
  if (!CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &si, &pi)) {
    r.kind = RunResult::kNotStarted;
    r.code = static_cast<int>(GetLastError());
    return r;
  }
  CloseHandle(pi.hThread);
  DWORD code = 0;
  bool waited = wait_for_child(pi.hProcess) &&
                GetExitCodeProcess(pi.hProcess, &code);
  DWORD err = GetLastError();
  CloseHandle(pi.hProcess);
  // The companion had the console's event too and has ended: the run ends
  // here.
  leave_if_interrupted();
  // Wine starts a file that is no program and then cannot tell its end:
  // it never ran.
  if (!waited) {
    r.kind = RunResult::kNotStarted;
    r.code = static_cast<int>(err);
    return r;
  }
  r.kind = is_exception_code(code) ? RunResult::kSignalled : RunResult::kExited;
  r.code = static_cast<int>(code);
  return r;
}

int exit_status_for(int status) {
  // MS-DOS handed a batch file the low byte of the status, so -1 was 255;
  // Windows would hand it -1, which "IF ERRORLEVEL 1" does not catch.
  return status & 0xFF;
}
