# What fits the programs into a Linux system: manual pages, made from their scdoc
# sources beside the code when scdoc is present, the bash completion, and the
# AppStream description software centres show.
find_program(SCDOC_PROGRAM scdoc)
set(MANUAL_SOURCES ${PROJECT_SOURCE_DIR}/src/cli/clipweaver-cli.1.scd)
if(CLIPWEAVER_GUI)
  list(APPEND MANUAL_SOURCES ${PROJECT_SOURCE_DIR}/src/app/clipweaver.1.scd)
endif()

if(SCDOC_PROGRAM)
  set(manuals)
  foreach(source ${MANUAL_SOURCES})
    get_filename_component(page ${source} NAME_WLE)
    set(manual ${PROJECT_BINARY_DIR}/man/${page}.gz)
    # gzip -n: no name or time stamp inside, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${manual}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND sh -c "'${SCDOC_PROGRAM}' < '${source}' | gzip -9n > '${manual}'"
      DEPENDS ${source}
      COMMENT "Making the manual page ${page}"
      VERBATIM)
    list(APPEND manuals ${manual})
  endforeach()
  add_custom_target(manuals ALL DEPENDS ${manuals})
  install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: the manual pages are not made")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/src/cli/clipweaver-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME clipweaver-cli)

if(CLIPWEAVER_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/example.quillmark.clipweaver.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The desktop file and the AppStream description as the validators see them, and
# the completion as bash runs it.
if(CLIPWEAVER_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME Integration.DesktopFile COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/assets/clipweaver.desktop)
  endif()
  if(EXISTS /usr/share/bash-completion/bash_completion)
    add_test(NAME Integration.BashCompletion
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/cli/completion_test.sh ${PROJECT_SOURCE_DIR}/src/cli/clipweaver-cli.bash)
  endif()
  if(APPSTREAMCLI)
    add_test(NAME Integration.Metainfo COMMAND ${APPSTREAMCLI} validate --no-net
             ${PROJECT_SOURCE_DIR}/assets/example.quillmark.clipweaver.metainfo.xml)
  endif()
endif()
