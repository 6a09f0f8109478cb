# Writes the service worker of one build of the page:
#   cmake -DPAGE_DIR=<the built page> -DTEMPLATE=<service_worker.js> "-DFILES=<f1;f2;...>"
#         -P stamp_service_worker.cmake
# FILES are the page's files, relative to PAGE_DIR, that the worker caches. Its version is a
# hash of their names and contents, so any change to any of them makes a new worker (and a new
# cache) and nothing else does.
foreach(required PAGE_DIR TEMPLATE FILES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stamp_service_worker.cmake needs -D${required}=...")
  endif()
endforeach()

set(listing "")
set(quoted "")
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "the page has no ${file} in ${PAGE_DIR}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" hash)
  string(APPEND listing "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${listing}")
# 16 hex digits (64 bits) tell builds apart.
string(SUBSTRING "${version}" 0 16 version)
list(JOIN quoted ", " quoted)

file(READ "${TEMPLATE}" worker)
string(REPLACE "'WINGBEAT_PAGE_VERSION'" "'${version}'" worker "${worker}")
string(REPLACE "'WINGBEAT_PAGE_FILES'" "${quoted}" worker "${worker}")
file(WRITE "${PAGE_DIR}/service_worker.js.new" "${worker}")
file(RENAME "${PAGE_DIR}/service_worker.js.new" "${PAGE_DIR}/service_worker.js")
