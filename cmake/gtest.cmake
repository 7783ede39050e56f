# GoogleTest for the test executable. Natively the installed package; when
# cross-compiling there is none for the target, so Debian's googletest
# sources (/usr/src/googletest) are built with the project instead, and the
# tests run through an emulator (Wine for the Windows build).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(BRELLAX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to build when cross-compiling")
if(NOT EXISTS ${BRELLAX_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${BRELLAX_GTEST_SOURCE_DIR}"
                      " (Debian: apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${BRELLAX_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)
# GoogleTest's own code is not held to this project's warning flags, in its
# sources nor in its headers as the tests include them.
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -w)
  get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${t} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  if(NOT TARGET GTest::${t})
    add_library(GTest::${t} ALIAS ${t})
  endif()
endforeach()

if(WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Each test process runs under Wine in a prefix of its own build tree,
  # made on first use; see tests/wine/wine_run.sh.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/tests/wine/wine_run.sh ${CMAKE_BINARY_DIR}/wine)
endif()

if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine_run.sh")
  # Made while building, so that listing the tests (which has a few seconds
  # only) never waits for a new prefix.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 brellax_wine_home)
  add_custom_command(OUTPUT ${brellax_wine_home}/prefix/.brellax-ready
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init
    COMMENT "Making the Wine prefix for the tests" VERBATIM)
  add_custom_target(wine_prefix ALL
    DEPENDS ${brellax_wine_home}/prefix/.brellax-ready)
endif()
