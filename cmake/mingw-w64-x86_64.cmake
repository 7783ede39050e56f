# Cross-compiles the Windows build (BRELLAX.EXE and the stand-in companions)
# with Debian's MinGW-w64, x86_64; nothing but the system's own DLLs is
# needed at run time (cmake/mingw-w64-common.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRELLAX_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
