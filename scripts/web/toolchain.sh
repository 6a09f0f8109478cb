# Sourced by the browser build's scripts: where the wasm library cache lives and the environment
# every emcc / emcmake call needs with Debian's emscripten 3.1.6.
#
#   web_cache_root   the cache of built wasm libraries, outside every build tree
#   web_sources      the Debian source packages the libraries are built from
#   web_cache_key    names one build of them: the emscripten version, each source package's
#                    version, and the build recipe (scripts/web/build-deps.sh) itself
#   web_use_cache D  points emscripten at the cache folder D (its config, its sysroot)

web_cache_root=${WINGBEAT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wingbeat/web}
web_sources=(zlib libpng1.6 libsdl2 libsdl2-image libogg libvorbis sqlite3 tinyxml2 rapidjson)
# What a complete cache holds, under its sysroot's lib folder.
web_libraries=(libz.a libpng16.a libSDL2.a libSDL2_image.a libogg.a libvorbis.a libvorbisfile.a
  libsqlite3.a libtinyxml2.a cmake/RapidJSON/RapidJSONConfig.cmake
  wasm32-emscripten/libc.a)
web_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Node 20 with emscripten 3.1.6: the generated JS fetch()es the .wasm by file path unless Node's
# own fetch is off; emscripten's optimiser needs Debian's node-acorn, which nodesource's node
# does not look for.
export NODE_OPTIONS=--no-experimental-fetch
export NODE_PATH=/usr/share/nodejs

# The source package versions apt would fetch, one "name_version" a line, from the .dsc names.
web_source_versions() {
  apt-get source --print-uris "${web_sources[@]}" 2>/dev/null |
    sed -n "s/^'[^']*' \([^ ]*\)\.dsc .*/\1/p" | sort
}

web_compute_key() {
  local versions
  versions=$(web_source_versions)
  if [ "$(printf '%s\n' "$versions" | grep -c .)" -ne ${#web_sources[@]} ]; then
    echo "web: apt knows the sources of only some of: ${web_sources[*]} (deb-src missing?)" >&2
    return 1
  fi
  web_cache_key=$(
    {
      dpkg-query -W -f='emscripten ${Version}\n' emscripten
      printf '%s\n' "$versions"
      cat "$web_scripts/build-deps.sh"
    } | sha256sum | cut -c1-16)
}

# True when the cache folder D holds every library (emscripten erases a cache whose config
# changed, and a folder may be removed by hand).
web_cache_complete() {
  local lib
  for lib in "${web_libraries[@]}"; do
    [ -f "$1/emcache/sysroot/lib/$lib" ] || return 1
  done
}

web_use_cache() {
  export EM_CONFIG=$1/emscripten.config
  export EM_CACHE=$1/emcache
  web_sysroot=$1/emcache/sysroot
  # emcmake leaves pkg-config on the host's .pc files: point it at the wasm sysroot's only.
  export PKG_CONFIG_LIBDIR=$web_sysroot/lib/pkgconfig
  unset PKG_CONFIG_PATH
}
