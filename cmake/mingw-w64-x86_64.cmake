# Cross-compiles the Windows build (BRELLAX.EXE and the stand-in companions)
# with Debian's MinGW-w64. The posix thread model: its libstdc++ has the
# whole of <thread> and <mutex>, and -static folds winpthreads into each
# executable, so nothing but the system's own DLLs is needed at run time.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRELLAX_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-gcc-posix ${BRELLAX_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-g++-posix ${BRELLAX_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRELLAX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A bare Windows has no libstdc++-6.dll nor libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
