# What `cmake --install` puts where, and the packages CPack makes of it.
# Two components: the utility (component brellax) and the stand-in
# companions (component standins), so that a site running the product's
# own lister and copier installs the utility alone.
include(GNUInstallDirs)

if(WIN32)
  # A folder to unpack beside the drawing system: programs and notes flat.
  set(brellax_bin_dir .)
  set(brellax_doc_dir .)
  set(standins_doc_dir .)
  # Once at the top of the ZIP, not once per build in it.
  set(doc_component doc)
  set(standins_doc_component doc)
else()
  set(brellax_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(brellax_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brellax)
  set(standins_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brellax-standins)
  set(doc_component brellax)
  set(standins_doc_component standins)
endif()

install(TARGETS brellax RUNTIME DESTINATION ${brellax_bin_dir}
        COMPONENT brellax)

# The installed README is the source's, its links turned to the notes as
# they are installed (beside it, and the stand-ins' in their own folder),
# so that none leads nowhere; what is only in the source is named so.
if(WIN32)
  set(standins_link "")
  set(licence_link LICENSE)
else()
  set(standins_link "../brellax-standins/")
  set(licence_link copyright)  # Debian's, naming the licence
endif()
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(REPLACE "](docs/" "](" readme "${readme}")
string(REPLACE "](companions/" "](${standins_link}" readme "${readme}")
string(REPLACE "](LICENSE)" "](${licence_link})" readme "${readme}")
string(REPLACE "([bench/README.md](bench/README.md))"
               "(bench/README.md in the source)" readme "${readme}")
string(REPLACE "\n## Running it\n" "
Installed, this README sits beside the notes it names; paths such as
`scripts/` and `tests/` are those of the source, and the demo scripts are
installed with the stand-in companions, in their documentation folder's
`examples/`.

## Running it
" readme "${readme}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/README.md "${readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/README.md)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.md docs/faults.md
              docs/windows.md docs/exit-statuses.txt
        DESTINATION ${brellax_doc_dir} COMPONENT ${doc_component})
if(WIN32)
  install(FILES LICENSE DESTINATION ${brellax_doc_dir}
          COMPONENT ${doc_component})
endif()
if(BRELLAX_INSTALL_COMPANIONS)
  install(TARGETS vadozaz dozazed RUNTIME DESTINATION ${brellax_bin_dir}
          COMPONENT standins)
  install(FILES companions/LISTER.md companions/COPIER.md
          DESTINATION ${standins_doc_dir} COMPONENT ${standins_doc_component})
endif()

if(NOT WIN32)
  # Debian's layout: manual pages and the changelog compressed (gzip -n: no
  # name or time, so the package is reproducible), a copyright file and a
  # changelog per package.
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(man_pages brellax.1 changelog)
  if(BRELLAX_INSTALL_COMPANIONS)
    list(APPEND man_pages VADOZAZ.EXE.1 DOZAZED.EXE.1)
  endif()
  set(man_outputs)
  foreach(page IN LISTS man_pages)
    set(out ${CMAKE_BINARY_DIR}/man/${page})
    add_custom_command(OUTPUT ${out}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/${page} ${out}
      COMMAND ${GZIP_PROGRAM} -9nf ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page} VERBATIM)
    list(APPEND man_outputs ${out}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_outputs})
  install(FILES ${CMAKE_BINARY_DIR}/man/brellax.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT brellax)
  # Debian's copyright file names the licence, LICENSE.
  install(FILES docs/copyright ${CMAKE_BINARY_DIR}/man/changelog.gz
          DESTINATION ${brellax_doc_dir} COMPONENT brellax)
  if(BRELLAX_INSTALL_COMPANIONS)
    install(FILES ${CMAKE_BINARY_DIR}/man/VADOZAZ.EXE.1.gz
                  ${CMAKE_BINARY_DIR}/man/DOZAZED.EXE.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT standins)
    install(FILES docs/copyright ${CMAKE_BINARY_DIR}/man/changelog.gz
            DESTINATION ${standins_doc_dir} COMPONENT standins)
    # The demo backup, runnable from the installed files.
    install(PROGRAMS scripts/demo.sh scripts/make_sample_store.sh
            DESTINATION ${standins_doc_dir}/examples COMPONENT standins)
  endif()
endif()

set(CPACK_PACKAGE_NAME brellax)
set(CPACK_PACKAGE_VENDOR "the brellax developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# Where bugs are reported: the repository the source comes from. A
# checkout names it (its origin, its first commit's author); a packager
# who builds from elsewhere sets both.
find_package(Git QUIET)
set(repository_url "")
set(repository_contact "brellax developers <brellax@example.org>")
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} config --get remote.origin.url
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE origin OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(origin MATCHES "^https://")
    string(REGEX REPLACE "\\.git$" "" repository_url "${origin}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log --max-parents=0
                          "--format=brellax developers <%ae>" HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE first OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(first MATCHES "^brellax developers <[^>]+@[^>]+>$")
    set(repository_contact "${first}")
  endif()
endif()
set(BRELLAX_REPOSITORY_URL "${repository_url}" CACHE STRING
    "The source repository, where bugs are reported (the packages' Homepage)")
set(BRELLAX_PACKAGE_CONTACT "${repository_contact}" CACHE STRING
    "Maintainer of the packages, name <address>: the repository's")
set(CPACK_PACKAGE_CONTACT ${BRELLAX_PACKAGE_CONTACT})
if(BRELLAX_REPOSITORY_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRELLAX_REPOSITORY_URL})
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL brellax)
if(BRELLAX_INSTALL_COMPANIONS)
  list(APPEND CPACK_COMPONENTS_ALL standins)
endif()

if(WIN32)
  # One ZIP for both Windows builds: the 64-bit programs in x64\, the
  # 32-bit ones (preset windows32, for the 32-bit Windows that still starts
  # 16-bit DOS companions) in x86\, the notes at the top.
  set(BRELLAX_WIN32_BUILD_DIR "" CACHE PATH
      "Build folder of the 32-bit Windows build, packaged beside this one")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME brellax-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};brellax;doc;/"
      "${CMAKE_BINARY_DIR};brellax;brellax;/x64"
      "${CMAKE_BINARY_DIR};brellax;standins;/x64")
  if(BRELLAX_WIN32_BUILD_DIR)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
         "${BRELLAX_WIN32_BUILD_DIR};brellax;brellax;/x86"
         "${BRELLAX_WIN32_BUILD_DIR};brellax;standins;/x86")
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_BRELLAX_PACKAGE_NAME brellax)
  set(CPACK_DEBIAN_BRELLAX_PACKAGE_SUGGESTS brellax-standins)
  set(CPACK_DEBIAN_STANDINS_PACKAGE_NAME brellax-standins)
  set(CPACK_DEBIAN_STANDINS_PACKAGE_SECTION utils)
  # The first line is the synopsis. (No CPACK_PACKAGE_DESCRIPTION_SUMMARY:
  # CPack would put it before each, the stand-ins' too.)
  set(CPACK_DEBIAN_BRELLAX_DESCRIPTION
"backup utility for engineering drawings
brellax copies the drawings of a drawing-store location that were updated
within a date range to another location, in batches, by starting the
store's lister and copier programs. Its items, Shift-JIS messages, exit
statuses and companion files are those of the MS-DOS program it
continues, so old batch files keep working.")
  set(CPACK_DEBIAN_STANDINS_DESCRIPTION
"stand-in lister and copier for brellax
VADOZAZ.EXE and DOZAZED.EXE stand in for the drawing system's own lister
and copier on a directory drawing store, so that brellax makes real
backups without the drawing system. Sites that run the drawing system's
own companion programs do not need this package.")
endif()
include(CPack)
