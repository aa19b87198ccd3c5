#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's own source packages with emscripten into
# a static prefix, once: the prefix lives in a cache folder outside the build tree, keyed by
# the source versions, the emscripten version and the recipe below. Prints the prefix.
#   scripts/web-deps.sh
# Needs the packages of scripts/packages-web.txt (scripts/web.sh installs them first).
set -euo pipefail

# Bump when a recipe below changes what lands in the prefix.
recipe=5
sources=(libsdl2 bullet sqlite3 zlib libpng1.6 libjpeg-turbo freetype libsdl2-ttf libsdl2-image
    libsdl2-mixer nlohmann-json3)

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${TARVELO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvelo}"
jobs="${TARVELO_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" # emscripten's tools find Debian's acorn there
say() { echo "web-deps: $*" >&2; }

# apt with a private deb-src list made from the machine's own apt sources: same URIs and
# suites, Types deb-src. Nothing under /etc changes.
aptdir="$cache/apt-src"
apt_opts=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/parts"
    -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)")

derive_source_list() {
    mkdir -p "$aptdir/parts" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
    : >"$aptdir/sources.list"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$f" ]] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >>"$aptdir/sources.list"
    done
    # deb822 stanzas: keep enabled ones that carry binary packages, as deb-src.
    : >"$aptdir/parts/derived.sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        awk 'function flush() { if (keep && text != "") printf "%s\n", text; text = ""; keep = 0 }
             /^[[:space:]]*#/ { next }
             /^[[:space:]]*$/ { flush(); next }
             /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1; $0 = "Types: deb-src" }
             /^Enabled:[[:space:]]*no/ { keep = -1000 }
             { text = text $0 "\n" }
             END { flush() }' "$f" >>"$aptdir/parts/derived.sources"
    done
    if ! grep -qs . "$aptdir/sources.list" "$aptdir/parts/derived.sources"; then
        say "no apt source found to derive a deb-src entry from"
        exit 1
    fi
}

update_source_lists() {
    derive_source_list
    # A repository without sources (or no network) is not fatal while the lists we need exist.
    if ! apt-get "${apt_opts[@]}" -qq update >"$aptdir/update.log" 2>&1; then
        say "apt-get update of the source lists reported errors (see $aptdir/update.log)"
    fi
}

# Fetches the newest source version of PACKAGE that the mirrors serve (a security pool
# may list versions it does not serve) into the sources folder, and prints the version.
# A version fetched before is used without asking the network again.
srcdir="$cache/web-sources"
fetch_source() {
    local package="$1" v
    mkdir -p "$srcdir"
    for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$package" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -u -V -r); do
        if [[ -f "$srcdir/${package}_${v#*:}.dsc" ]] ||
            (cd "$srcdir" && apt-get "${apt_opts[@]}" source --download-only -qq "$package=$v" \
                >"$srcdir/$package.fetch.log" 2>&1); then
            echo "$v"
            return 0
        fi
    done
    return 1
}

# One build at a time per cache: a second caller waits, then finds the prefix made.
mkdir -p "$cache"
exec 9>"$cache/web-deps.lock"
flock 9

versions=""
update_source_lists
for s in "${sources[@]}"; do
    if ! v="$(fetch_source "$s")"; then
        say "no version of Debian's source package $s could be fetched (see $srcdir/$s.fetch.log)"
        exit 1
    fi
    versions+="$s=$v"$'\n'
done
emver="$(emcc --version | sed -n 1p)" # sed reads it all: no broken pipe for emcc
# SDL2's configure checks as this emscripten answers them, when they were taken from it.
sdl2_checks="$here/web-sdl2-checks.cmake"
sdl2_seed=()
if [[ "$(sed -n 's/^# emcc //p' "$sdl2_checks")" == "$(emcc -dumpversion)" ]]; then
    sdl2_seed=(-C "$sdl2_checks")
fi
key="$(printf 'recipe %s\n%s\n%s' "$recipe" "$emver" "$versions" | sha256sum | cut -c1-16)"
prefix="$cache/web-deps-$key"
if [[ -f "$prefix/complete" ]]; then
    echo "$prefix"
    exit 0
fi

say "building into $prefix"
work="$cache/web-deps-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
start=$SECONDS

# Every library is built for size: the page's download is most of its start.
small=(-DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG")
cmake_build() { # cmake_build NAME SOURCE_DIR [cmake args...] (configure, build, install)
    local name="$1" src="$2"
    shift 2
    say "$name"
    emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja "${small[@]}" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        "$@" >"$work/$name.configure.log" 2>&1 || {
        say "configuring $name failed (see $work/$name.configure.log)"
        exit 1
    }
    cmake --build "$work/build-$name" -j "$jobs" >"$work/$name.build.log" 2>&1 &&
        cmake --install "$work/build-$name" >>"$work/$name.build.log" 2>&1 || {
        say "building $name failed (see $work/$name.build.log)"
        exit 1
    }
}

unpack() { # unpack PACKAGE -> the folder its fetched source is unpacked in
    local package="$1" v
    v="$(sed -n "s/^$package=//p" <<<"$versions")"
    dpkg-source -x "$srcdir/${package}_${v#*:}.dsc" "$work/$package" >"$work/$package.unpack.log" 2>&1 || {
        say "unpacking $package $v failed (see $work/$package.unpack.log)"
        exit 1
    }
    echo "$work/$package"
}

lib="$prefix/lib"
inc="$prefix/include"

# SDL2 on a chain of its own beside the others until its add-ons need them. Its configure
# runs some 300 compiler checks one after another; with the answers of this emscripten
# given (scripts/web-sdl2-checks.cmake) it skips them and takes seconds, not minutes.
(
    src="$(unpack libsdl2)"
    cmake_build sdl2 "$src" "${sdl2_seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_TESTS=OFF
) &
sdl2_chain=$!

# zlib: its own configure (Debian's source lacks files its CMake list names).
src="$(unpack zlib)"
say zlib
(cd "$src" && CFLAGS="-Oz" emconfigure ./configure --static --prefix="$prefix" >"$work/zlib.configure.log" 2>&1 &&
    emmake make -j "$jobs" install >"$work/zlib.build.log" 2>&1) || {
    say "building zlib failed (see $work/zlib.*.log)"
    exit 1
}

src="$(unpack libpng1.6)"
cmake_build libpng "$src" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$lib/libz.a" -DZLIB_INCLUDE_DIR="$inc"

src="$(unpack libjpeg-turbo)"
cmake_build libjpeg "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 # CMake's size probe misreads wasm objects

# freetype links the real zlib: its own copy clashes with it in one program.
src="$(unpack freetype)"
cmake_build freetype "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$inc"

# Bullet: the three libraries the engine links, headers as Debian installs them.
src="$(unpack bullet)"
say bullet
emcmake cmake -S "$src" -B "$work/build-bullet" -G Ninja "${small[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF >"$work/bullet.configure.log" 2>&1 &&
    cmake --build "$work/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
        >"$work/bullet.build.log" 2>&1 || {
    say "building bullet failed (see $work/bullet.*.log)"
    exit 1
}
find "$work/build-bullet" -name 'lib*.a' -exec cp {} "$lib/" \;
mkdir -p "$inc/bullet" && (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$inc/bullet/" \;)

# SQLite: the amalgamation is generated natively (tclsh), then compiled with emcc.
src="$(unpack sqlite3)"
say sqlite
(cd "$src" && mkdir -p native && cd native && ../configure >"$work/sqlite.configure.log" 2>&1 &&
    make sqlite3.c >"$work/sqlite.build.log" 2>&1) || {
    say "generating the SQLite amalgamation failed (see $work/sqlite.*.log)"
    exit 1
}
emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
    -c "$src/native/sqlite3.c" -o "$work/sqlite3.o" >>"$work/sqlite.build.log" 2>&1 &&
    emar rcs "$lib/libsqlite3.a" "$work/sqlite3.o" || {
    say "compiling SQLite failed (see $work/sqlite.build.log)"
    exit 1
}
cp "$src/native/sqlite3.h" "$src/native/sqlite3ext.h" "$inc/" 2>/dev/null || cp "$src/native/sqlite3.h" "$inc/"

# nlohmann-json: header only, the same release as the native build's.
src="$(unpack nlohmann-json3)"
cp -r "$src/single_include/nlohmann" "$inc/"

wait "$sdl2_chain" || exit 1

src="$(unpack libsdl2-ttf)"
cmake_build sdl2_ttf "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$lib/cmake/SDL2" -DFREETYPE_LIBRARY="$lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$inc/freetype2"

src="$(unpack libsdl2-image)"
cmake_build sdl2_image "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$lib/cmake/SDL2" \
    -DPNG_LIBRARY="$lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$inc" -DZLIB_LIBRARY="$lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$inc" -DJPEG_LIBRARY="$lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$inc"

# Sounds are made in code: no codec beyond WAV.
src="$(unpack libsdl2-mixer)"
cmake_build sdl2_mixer "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2_DIR="$lib/cmake/SDL2"

printf '%s' "$versions" >"$prefix/versions.txt"
echo "$emver" >>"$prefix/versions.txt"
touch "$prefix/complete"
rm -rf "$work"
say "done in $((SECONDS - start)) s"
echo "$prefix"
