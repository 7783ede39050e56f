# Stand-in lister VADOZAZ.EXE (the name the utility searches for, on every host).
target_sources(companion_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/list_writer.cc
  ${CMAKE_CURRENT_LIST_DIR}/store_lister.cc
)
add_companion(vadozaz VADOZAZ ${CMAKE_CURRENT_LIST_DIR}/vadozaz_main.cc)
if(BRELLAX_TESTS)
  target_sources(brellax_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/list_writer_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/store_lister_test.cc
  )
  if(NOT WIN32)
    target_sources(brellax_tests PRIVATE
      ${CMAKE_CURRENT_LIST_DIR}/store_lister_posix_test.cc)
  endif()
  add_dependencies(brellax_tests vadozaz)
  target_compile_definitions(brellax_tests PRIVATE
    BRELLAX_COMPANION_DIR="$<TARGET_FILE_DIR:vadozaz>")
endif()
