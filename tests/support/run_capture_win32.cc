// Windows: the program is started by CreateProcessW with its standard
// output sent to a file, as a batch file's "> file" would; the arguments
// are code page 932 text, as the program's own are.
#include <windows.h>

#include <vector>

#include "platform/command_line_win32.h"
#include "platform/encoding_win32.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The build runs on Linux and the tests under Wine, whose drive Z: is the
// Linux root: the build's own paths are reached through it.
std::string from_build(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string p = "Z:" + path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// Standard output is written in the host's text convention (CR LF); the
// tests compare it with the same expectations on every host.
std::string without_cr_lf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

HANDLE inheritable(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa = {};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Captured run_captured(const std::string& program,
                      const std::vector<std::string>& argv) {
  Captured c;
  char dir[MAX_PATH], out_name[MAX_PATH], err_name[MAX_PATH];
  if (GetTempPathA(sizeof dir, dir) == 0 ||
      GetTempFileNameA(dir, "brx", 0, out_name) == 0 ||
      GetTempFileNameA(dir, "bre", 0, err_name) == 0)
    return c;
  HANDLE out = inheritable(out_name, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable(err_name, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  std::vector<const char*> args;
  for (const std::string& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  std::wstring wprogram, cmd;
  bool converted = cp932_to_wide(program, &wprogram) == 0 &&
                   cp932_to_wide(windows_command_line(args.data()), &cmd) == 0;

  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi = {};
  std::fflush(nullptr);
  if (converted && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessW(wprogram.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0,
                     nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    c.signalled = (code & 0xF0000000u) == 0xC0000000u;
    // The whole exit code, as ERRORLEVEL has it: a -1 that was not made
    // 255 must not pass for 255.
    c.status = c.signalled ? -1 : static_cast<int>(code);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  c.out = without_cr_lf(read_bytes(out_name));
  c.err = without_cr_lf(read_bytes(err_name));
  DeleteFileA(out_name);
  DeleteFileA(err_name);
  return c;
}

std::string built_program(const char* name) {
  std::string file = name;
  // The utility is BRELLAX.EXE on Windows.
  if (file.find('.') == std::string::npos) {
    for (char& ch : file) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    file += ".EXE";
  }
  return from_build(std::string(BRELLAX_BIN_DIR) + "/" + file);
}

std::string fixture(const char* name) {
  return read_bytes(from_build(std::string(BRELLAX_FIXTURE_DIR) + "/" + name));
}
