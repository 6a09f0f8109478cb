# The page around the game (index.html and its scripts, the manifest, the icons, the offline
# copy's service worker), put beside the game's wingbeat.js/.wasm/.data:
#
#   include(${PROJECT_SOURCE_DIR}/hosts/web/page/page.cmake)
#   wingbeat_web_page(GAME <the wasm executable's target> PAGE_DIR <folder served>
#                     ICONS_DIR <a native build's packaging/web-icons>)
#
# The icons come from the native build (svg-render is a native tool), as the content does.
# The target wingbeat_web_page copies the page and stamps the service worker after every
# build of GAME.
set(WINGBEAT_WEB_PAGE_SOURCES index.html page.css page.js page_dialog.js page_services.js
  single_tab.js manifest.webmanifest)
set(WINGBEAT_WEB_PAGE_ICONS icon-32.png icon-180.png icon-192.png icon-512.png)
set(WINGBEAT_WEB_GAME_FILES wingbeat.js wingbeat.wasm wingbeat.data)
set(WINGBEAT_WEB_PAGE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(wingbeat_web_page)
  cmake_parse_arguments(PAGE "" "GAME;PAGE_DIR;ICONS_DIR" "" ${ARGN})
  set(source ${WINGBEAT_WEB_PAGE_SOURCE_DIR})
  set(cached ${WINGBEAT_WEB_PAGE_SOURCES} ${WINGBEAT_WEB_GAME_FILES})
  set(copies)
  foreach(file ${WINGBEAT_WEB_PAGE_SOURCES})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source}/${file}
      ${PAGE_PAGE_DIR}/${file})
  endforeach()
  foreach(icon ${WINGBEAT_WEB_PAGE_ICONS})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PAGE_ICONS_DIR}/${icon}
      ${PAGE_PAGE_DIR}/icons/${icon})
    list(APPEND cached icons/${icon})
  endforeach()
  add_custom_target(wingbeat_web_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_PAGE_DIR}/icons
    ${copies}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${PAGE_PAGE_DIR}
      -DTEMPLATE=${source}/service_worker.js "-DFILES=${cached}"
      -P ${source}/stamp_service_worker.cmake
    COMMENT "The page beside the game, with its offline copy's version"
    VERBATIM)
  add_dependencies(wingbeat_web_page ${PAGE_GAME})
endfunction()
