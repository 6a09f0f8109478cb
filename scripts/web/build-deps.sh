#!/usr/bin/env bash
# Builds the static wasm libraries the game links, from Debian's source packages, into DIR:
#   DIR/emscripten.config   emscripten's config, its cache unfrozen; the cache itself is
#                           DIR/emcache, named by EM_CACHE (toolchain.sh), so that the config
#                           holds no path: emscripten erases its cache when its config changes
#   DIR/emcache/sysroot     libc/libc++ (built by emscripten's first link), then zlib, libpng,
#                           SDL2, SDL2_image, libogg, libvorbis, sqlite3, tinyxml2 as static
#                           libraries, and the RapidJSON headers, each with its .pc
#                           or CMake config
# Usage: build-deps.sh DIR   (scripts/web.sh calls it under its lock, in a temporary folder)
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/toolchain.sh"
jobs=${WEB_JOBS:-$(nproc)}
src=$dir/src
work=$dir/work
mkdir -p "$src" "$work"

# Debian's config freezes a cache that ships headers but no libraries.
sed 's/^FROZEN_CACHE = True.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$dir/emscripten.config"
web_use_cache "$dir"
sysroot=$web_sysroot

step() { printf '=== web deps: %s (%ss)\n' "$1" "$SECONDS"; }

step "sources"
(cd "$src" && apt-get source -q "${web_sources[@]}" >"$work/apt-source.log" 2>&1) ||
  { cat "$work/apt-source.log" >&2; exit 1; }
source_dir() { find "$src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

step "emscripten's system libraries"
printf 'int main(void) { return 0; }\n' >"$work/probe.c"
emcc -O2 "$work/probe.c" -o "$work/probe.js"

# Every emcmake call: a Release static build installed into the sysroot. emcmake's own
# emulator (node --experimental-wasm-threads) makes Node 20 exit at once, so every try_run
# would report failure.
cmake_build() {
  local name=$1 tree=$2
  shift 2
  step "$name"
  emcmake cmake -S "$tree" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
    -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -n 40 "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -n 40 "$work/$name.build.log" >&2; return 1; }
  cmake --install "$work/$name" >"$work/$name.install.log" 2>&1 ||
    { tail -n 40 "$work/$name.install.log" >&2; return 1; }
}

# zlib: its CMake build wants win32/zlib1.rc, which the +dfsg tarball lacks, and its configure
# script runs emcc for a minute to learn what the tree's zconf.h already says. Its sources
# compiled as they are, then.
build_zlib() {
  step "zlib"
  local zlib sources object objects=()
  zlib=$(source_dir zlib)
  mkdir -p "$work/zlib"
  # What configure would find here, written into zconf.h as it does: unistd.h and stdarg.h.
  # (In the unpacked tree, which the sources include it from.)
  sed -i -e '/^#ifdef HAVE_UNISTD_H.* may be/s/def HAVE_UNISTD_H\(.*\) may be/ 1\1 was/' \
    -e '/^#ifdef HAVE_STDARG_H.* may be/s/def HAVE_STDARG_H\(.*\) may be/ 1\1 was/' \
    "$zlib/zconf.h"
  sources=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
    inftrees trees uncompr zutil)
  for object in "${sources[@]}"; do
    emcc -O2 -c "$zlib/$object.c" -o "$work/zlib/$object.o" || return 1
    objects+=("$work/zlib/$object.o")
  done
  emar rcs "$sysroot/lib/libz.a" "${objects[@]}" &&
    install -m644 "$zlib/zlib.h" "$zlib/zconf.h" "$sysroot/include/" || return 1
  local version
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib/zlib.h")
  cat >"$sysroot/lib/pkgconfig/zlib.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
Name: zlib
Description: zlib compression library (static, wasm)
Version: $version
Libs: -L\${libdir} -lz
Cflags:
PC
}

build_png() {
  cmake_build libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
}

build_sdl2() {
  cmake_build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_sdl2_image() {
  cmake_build sdl2-image "$(source_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_sound() {
  cmake_build ogg "$(source_dir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF &&
    cmake_build vorbis "$(source_dir libvorbis)" -DBUILD_TESTING=OFF
}

build_tinyxml2() {
  cmake_build tinyxml2 "$(source_dir tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF
}

# sqlite: the source package is the full tree; its amalgamation is generated natively.
build_sqlite() {
  step "sqlite3"
  local sqlite version
  sqlite=$(source_dir sqlite3)
  mkdir -p "$work/sqlite-native"
  (
    cd "$work/sqlite-native" &&
      "$sqlite/configure" --disable-tcl >"$work/sqlite.configure.log" 2>&1 &&
      make sqlite3.c >"$work/sqlite.amalgamation.log" 2>&1 &&
      # One thread only in the page, and nothing loads extensions.
      emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o &&
      emar rcs "$sysroot/lib/libsqlite3.a" sqlite3.o &&
      install -m644 sqlite3.h "$sysroot/include/"
  ) || { tail -n 40 "$work/sqlite.configure.log" "$work/sqlite.amalgamation.log" >&2; return 1; }
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$sysroot/include/sqlite3.h")
  cat >"$sysroot/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
Name: SQLite
Description: SQL database engine (static, wasm, single-threaded)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags:
PC
}

# Three chains side by side (most of the time is emcc's start-up in the configure checks, one
# process at a time, so they share even two cores well); SDL2_image needs SDL2 and libpng.
mkdir -p "$sysroot/lib/pkgconfig"
{ build_zlib && build_png; } &
images=$!
build_sdl2 &
sdl=$!
{ build_sound && build_tinyxml2 && build_sqlite; } &
rest=$!
failed=0
wait $images || failed=1
wait $sdl || failed=1
[ $failed -eq 0 ] && { build_sdl2_image || failed=1; }
wait $rest || failed=1
[ $failed -eq 0 ] || { echo "web deps: a library did not build (logs above)" >&2; exit 1; }

# Headers only. RapidJSON gets an include root of its own: a bare -isystem of the sysroot's
# include folder ahead of libc++'s own headers breaks them.
step "headers"
rapidjson=$(source_dir rapidjson)
mkdir -p "$sysroot/opt/rapidjson/include" "$sysroot/lib/cmake/RapidJSON"
cp -r "$rapidjson/include/rapidjson" "$sysroot/opt/rapidjson/include/"
cat >"$sysroot/lib/cmake/RapidJSON/RapidJSONConfig.cmake" <<'CM'
get_filename_component(RAPIDJSON_INCLUDE_DIRS "${CMAKE_CURRENT_LIST_DIR}/../../../opt/rapidjson/include" ABSOLUTE)
set(RapidJSON_INCLUDE_DIRS "${RAPIDJSON_INCLUDE_DIRS}")
CM
rapidjson_version=$(basename "$rapidjson" | sed 's/^rapidjson-//')
printf 'set(PACKAGE_VERSION "%s")\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n' "$rapidjson_version" \
  >"$sysroot/lib/cmake/RapidJSON/RapidJSONConfigVersion.cmake"
# SDL2_image's CMake install writes no .pc file.
image_version=$(basename "$(source_dir libsdl2-image)" | sed 's/^libsdl2-image-//; s/+.*//')
cat >"$sysroot/lib/pkgconfig/SDL2_image.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SDL2_image
Description: image loading library for SDL2 (PNG only, static, wasm)
Version: $image_version
Requires: sdl2 libpng16 zlib
Libs: -L\${libdir} -lSDL2_image
Cflags: -I\${includedir}/SDL2
PC
# Drop every bare -I of the sysroot's include folder (see RapidJSON above), from the .pc files
# and from tinyxml2's exported CMake target; emcc searches that folder anyway.
for pc in "$sysroot"/lib/pkgconfig/*.pc; do
  sed -i -E '/^Cflags:/ s#-I\$\{includedir\}( |$)#\1#g' "$pc"
done
sed -i '/INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}\/include"/d' "$sysroot"/lib/cmake/tinyxml2/*targets.cmake

for lib in "${web_libraries[@]}"; do
  [ -f "$sysroot/lib/$lib" ] || { echo "web deps: $lib was not built" >&2; exit 1; }
done
step "done"
rm -rf "$src" "$work"
