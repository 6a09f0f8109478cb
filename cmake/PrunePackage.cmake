# cmake -DPACKAGE=DIR -DMANIFEST=FILE [-DSTAMP=FILE] -P PrunePackage.cmake
#
# Removes from the packaged tree DIR every file the build no longer makes: MANIFEST lists, one a
# line, the paths below DIR that the build writes. A scene, sound or drawing whose source was
# deleted leaves its compiled file behind otherwise, and the game, the installation and the
# packages would go on shipping it. Folders left empty go too. Writes STAMP when done.
cmake_policy(VERSION 3.25)
if(NOT PACKAGE OR NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DPACKAGE=DIR -DMANIFEST=FILE [-DSTAMP=FILE] -P PrunePackage.cmake")
endif()
file(STRINGS "${MANIFEST}" wanted)
file(GLOB_RECURSE present RELATIVE "${PACKAGE}" "${PACKAGE}/*")
foreach(file IN LISTS present)
  if(NOT file IN_LIST wanted)
    message(STATUS "Removing ${file}: no source builds it any more")
    file(REMOVE "${PACKAGE}/${file}")
  endif()
endforeach()
# Deepest folders first, so a folder emptied by its children's removal goes as well.
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${PACKAGE}" "${PACKAGE}/*")
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${PACKAGE}/${folder}")
    file(GLOB children "${PACKAGE}/${folder}/*")
    if(NOT children)
      file(REMOVE_RECURSE "${PACKAGE}/${folder}")
    endif()
  endif()
endforeach()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
