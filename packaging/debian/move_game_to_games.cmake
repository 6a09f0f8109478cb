# CPack pre-build script: in the game's staging tree, moves the program from usr/bin to
# usr/games, where Debian keeps games. Runs after the staging install, before the .debs are made.
file(GLOB game_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/bin/*")
if(NOT game_programs)
  message(FATAL_ERROR "no game program in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/bin")
endif()
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/games")
foreach(program ${game_programs})
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/games/${name}")
endforeach()
file(REMOVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/bin")
