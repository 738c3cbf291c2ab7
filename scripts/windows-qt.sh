#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's source package, once
# per machine: only the modules and features Vantorel uses, into a cache
# folder outside the repository keyed by the Qt version and everything that
# shapes the build. Prints the Qt prefix on its last line; a second run only
# prints it.
# Environment: VANTOREL_QT_WINDOWS_CACHE  the cache folder
#                (default /var/cache/vantorel, or ~/.cache/vantorel when
#                that cannot be written)
#              VANTOREL_JOBS  parallel build jobs (default: nproc)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
version=6.4.2
package_version=6.4.2+dfsg-10
jobs="${VANTOREL_JOBS:-$(nproc)}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
patches=("$root"/scripts/windows/qt-*.patch)

# The Windows platform plugin, the Widgets styles and QtTest need nothing of
# the rest: no OpenGL, D-Bus, ICU, SQL, network, printing, XML, Vulkan or
# image format plugins. Debian's source has no Wintab headers, hence no
# tablet events; Direct2D needs headers MinGW lacks, and the patch keeps the
# DirectWrite font database (which needs it) out as well, so text is drawn
# by the GDI font database.
flags=(
    -release -shared
    -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-pkg-config -no-opengl -no-dbus -no-icu
    -no-feature-sql -no-feature-network -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-vulkan
    -no-feature-tabletevent -no-direct2d
    -no-feature-androiddeployqt
    -no-gif -no-ico -no-libjpeg
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-doubleconversion
)
# Debian keeps the host Qt's CMake packages under the multiarch folder.
cmake_flags=(-G Ninja "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake")

cache="${VANTOREL_QT_WINDOWS_CACHE:-}"
if [ -z "$cache" ]; then
    cache=/var/cache/vantorel
    if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
        cache="${XDG_CACHE_HOME:-$HOME/.cache}/vantorel"
    fi
fi
key="$( { echo "$package_version"; printf '%s\n' "${flags[@]}" "${cmake_flags[@]}"; cat "$toolchain" "${patches[@]}";
          x86_64-w64-mingw32-g++-posix --version | head -n 1; } | sha256sum | cut -c 1-12)"
prefix="$cache/qt-$version-mingw-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$prefix.build"
log="$prefix.log"
mkdir -p "$cache"
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "Building Qt $version for Windows into $prefix (log: $log)" >&2
# Everything goes to the log; a failure shows its end.
exec 3>&1 4>&2 >"$log" 2>&1
trap 'echo "Qt build failed; the end of $log:" >&4; tail -n 40 "$log" >&4' ERR
cd "$work"
apt-get source -qq --only-source "qt6-base=$package_version"
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')"
for patch in "${patches[@]}"; do
    patch -d "$src" -p1 --forward <"$patch"
done
# The toolchain file is kept with the Qt it built: Qt's own toolchain
# file refers to it.
mkdir -p "$prefix/lib/cmake"
cp "$toolchain" "$prefix/lib/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$work/build"
cd "$work/build"
"$src/configure" -prefix "$prefix" "${flags[@]}" -- "${cmake_flags[@]}" \
    "-DCMAKE_TOOLCHAIN_FILE=$prefix/lib/cmake/mingw-w64-x86_64.cmake"
cmake --build . --parallel "$jobs"
cmake --install . --strip
# The offscreen platform, on which the tests run, draws text with FreeType
# from Qt's font folder rather than with the system's fonts.
mkdir -p "$prefix/lib/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$prefix/lib/fonts/"
trap - ERR
exec >&3 2>&4 3>&- 4>&-
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
