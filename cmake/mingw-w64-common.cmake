# What both Windows toolchains share: Debian's MinGW-w64 compilers for
# BRELLAX_MINGW_PREFIX, in the posix thread model (its libstdc++ has the
# whole of <thread> and <mutex>), libraries and headers only from its root,
# and -static, since a bare Windows has no libstdc++-6.dll nor
# libwinpthread-1.dll.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-gcc-posix ${BRELLAX_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-g++-posix ${BRELLAX_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${BRELLAX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRELLAX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
