# Stand-in copier DOZAZED.EXE (the name the utility searches for, on every host).
target_sources(companion_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/copier.cc
  ${CMAKE_CURRENT_LIST_DIR}/copy_request_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/dozazed.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/sjis.cc
)
add_executable(dozazed ${CMAKE_CURRENT_LIST_DIR}/dozazed_main.cc)
target_link_libraries(dozazed PRIVATE companion_core)
# Beside the utility, where its PATH search and the tests find it.
set_target_properties(dozazed PROPERTIES
  OUTPUT_NAME DOZAZED SUFFIX .EXE
  RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:brellax>)

if(BRELLAX_TESTS)
  target_sources(brellax_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/copier_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/copy_request_file_test.cc
  )
  add_dependencies(brellax_tests dozazed)

  # The report a copier run's messages make, typed in UTF-8 and turned into
  # code page 932 by iconv, beside the shared fixtures (fixture()).
  find_program(ICONV_PROGRAM iconv REQUIRED)
  set(copier_fixture_dir ${CMAKE_BINARY_DIR}/fixtures)
  set(copier_fixture_outputs)
  foreach(name copier_roundtrip)
    set(src ${CMAKE_CURRENT_LIST_DIR}/testdata/${name}.utf8)
    set(out ${copier_fixture_dir}/${name}.cp932)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${copier_fixture_dir}
      COMMAND ${ICONV_PROGRAM} -f UTF-8 -t CP932 -o ${out} ${src}
      DEPENDS ${src} VERBATIM)
    list(APPEND copier_fixture_outputs ${out})
  endforeach()
  add_custom_target(copier_fixtures DEPENDS ${copier_fixture_outputs})
  add_dependencies(brellax_tests copier_fixtures)
endif()
