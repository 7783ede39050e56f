# A stand-in companion program. The utility searches for it by exactly this
# name on every host, and it is built beside the utility, where the demo and
# the end-to-end tests put PATH.
function(add_companion target name main_source)
  add_executable(${target} ${main_source})
  target_link_libraries(${target} PRIVATE companion_core)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:brellax>)
  # The copier starts once per batch of 25 drawings: as for brellax, the
  # shared C++ runtime would cost more of a start than the rest of it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# Expected texts are typed in UTF-8 as an operator reads them and turned into
# code page 932 by iconv, independently of the program's own bytes. Tests
# find them in BRELLAX_FIXTURE_DIR (fixture()) as PREFIX + name + ".cp932".
function(add_cp932_fixtures target src_dir prefix)
  find_program(ICONV_PROGRAM iconv REQUIRED)
  set(outputs)
  foreach(name IN LISTS ARGN)
    set(src ${src_dir}/${name}.utf8)
    set(out ${BRELLAX_FIXTURE_DIR}/${prefix}${name}.cp932)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${BRELLAX_FIXTURE_DIR}
      COMMAND ${ICONV_PROGRAM} -f UTF-8 -t CP932 -o ${out} ${src}
      DEPENDS ${src} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
  add_dependencies(brellax_tests ${target})
endfunction()
