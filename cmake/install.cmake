# make install: the programs, a manual page for each, and the demo art. A program's rules apply
# as soon as its target exists, so programs that land later install without a change here.
include(GNUInstallDirs)
set(PACK_PACKAGE vornax-pack CACHE STRING "Name of the package: share/<name>/ holds the demo art")

foreach(program packview packapp packinfo packshot)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${PACK_PACKAGE}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
