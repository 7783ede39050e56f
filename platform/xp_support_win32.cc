// The 32-bit Windows build must start on Windows XP, whose kernel32 has no
// GetTickCount64. The program never calls it, but MinGW's winpthreads,
// linked in statically for libstdc++, imports it for its timed waits, and
// one missing import stops the loader before main. So this build answers
// that import itself: the import pointer winpthreads goes through is
// defined here (the link pulls it in, platform/CMakeLists.txt), and points
// at a function that uses the system's GetTickCount64 where there is one.
#include <windows.h>

namespace {

typedef ULONGLONG(WINAPI* TickCount64)(void);

ULONGLONG WINAPI tick_count64() {
  static TickCount64 system_call = reinterpret_cast<TickCount64>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                             "GetTickCount64")));
  if (system_call != nullptr) return system_call();
  // XP: 32 bits that wrap after 49.7 days, enough for a timed wait.
  return GetTickCount();
}

}  // namespace

extern "C" {
TickCount64 brellax_tick_count64_import __asm__("__imp__GetTickCount64@0") =
    tick_count64;
}
