# Stand-in copier DOZAZED.EXE (the name the utility searches for, on every host).
target_sources(companion_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/copier.cc
  ${CMAKE_CURRENT_LIST_DIR}/copy_request_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/dozazed.cc
  ${CMAKE_CURRENT_LIST_DIR}/entry_lookup.cc
  ${CMAKE_CURRENT_LIST_DIR}/index_carry.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/sjis.cc
)
add_companion(dozazed DOZAZED ${CMAKE_CURRENT_LIST_DIR}/dozazed_main.cc)

if(BRELLAX_TESTS)
  target_sources(brellax_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/copier_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/copy_request_file_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/drawing_store_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/entry_lookup_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/index_carry_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/name_order_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/sjis_test.cc
  )
  if(NOT WIN32)
    # Symbolic links and FIFOs planted in a destination folder.
    target_sources(brellax_tests PRIVATE
      ${CMAKE_CURRENT_LIST_DIR}/copier_posix_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/store_fs_posix_test.cc
    )
  endif()
  add_dependencies(brellax_tests dozazed)

  # The report a copier run's messages make; the message line of a drawing
  # that kept changing while it was copied.
  add_cp932_fixtures(copier_fixtures ${CMAKE_CURRENT_LIST_DIR}/testdata ""
                     copier_roundtrip copier_kept_changing)
endif()
