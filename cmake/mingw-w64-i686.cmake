# Cross-compiles the 32-bit Windows build with Debian's MinGW-w64 (i686):
# the only Windows that still starts 16-bit DOS companions is 32-bit, and a
# 64-bit BRELLAX.EXE does not start there. It must start on Windows XP SP3,
# so it may import only what XP's kernel32 and msvcrt export:
# scripts/check-imports.sh holds the executables to the list in
# docs/windows.md and to tests/windows/xp_exports.txt. The posix thread
# model and -static as in the 64-bit build (cmake/mingw-w64-common.cmake);
# platform/xp_support_win32.cc answers the one import of winpthreads XP
# lacks.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(BRELLAX_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# XP's headers: the SDK then leaves out what XP lacks, so that calling it
# is a compile error here rather than a program that does not start there.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
