#!/usr/bin/env bash
# The Windows leg of the test suite: builds Qt for Windows once per machine
# (scripts/windows-qt.sh), cross-builds the editor, its tests and its
# packages with MinGW-w64 in build-windows/ (or $VANTOREL_WINDOWS_BUILD_DIR),
# and runs the tests under Wine, and the portable program on Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${VANTOREL_JOBS:-$(nproc)}"

qt="$("$root/scripts/windows-qt.sh" | tail -n 1)"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake" \
        "-DCMAKE_FIND_ROOT_PATH=$qt" "-DCMAKE_PREFIX_PATH=$qt" \
        -DQT_HOST_PATH=/usr "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DVANTOREL_BUILD_BENCH=OFF "$@" >/dev/null || { rm -f "$build/build.ninja"; exit 1; }
fi
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

echo "== Windows packages"
version="$(sed -n 's/^project(vantorel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
# The portable zip: the installed bin/ folder, without the installation's
# marker, so the program keeps vantorel.ini beside itself.
stage="$build/package/stage"
rm -rf "$build/package"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
# Only the program: the Linux desktop's files stay out.
leftover="$(cd "$stage" && find . -type f ! -path './bin/*' ! -path ./share/vantorel/installed)"
[ -z "$leftover" ] || { echo "installation: not for Windows: $leftover" >&2; exit 1; }
mkdir -p "$build/package/portable"
cp -r "$stage/bin" "$build/package/portable/vantorel"
zip="vantorel-$version-windows-x86_64.zip"
(cd "$build/package/portable" && cmake -E tar cf "$build/$zip" --format=zip vantorel)
echo "$build/$zip: $(du -k "$build/$zip" | cut -f1) KiB"
# The zip's program, started as a user starts it, on a display.
"$root/tests/app/windows-scenario.sh" "$build/$zip" "$build/wineprefix"
(cd "$build" && cpack -G NSIS >/dev/null)
setup="$build/vantorel-$version-windows-x86_64-setup.exe"
echo "$setup: $(du -k "$setup" | cut -f1) KiB"

# The installer, silent under Wine: the program and its Start-menu entry
# are there, and the uninstaller leaves nothing.
prefix="$build/wineprefix"
wine=(env WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine64)
"$build/wine-run.sh" cmd /c exit 0 # makes the prefix if need be
installed="$prefix/drive_c/Program Files/Vantorel"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantorel"
rm -rf "$installed" "$menu"
timeout 120 "${wine[@]}" "$setup" /S && WINEPREFIX="$prefix" timeout 120 /usr/lib/wine/wineserver -w
for file in bin/vantorel.exe bin/Qt6Widgets.dll bin/platforms/qwindows.dll share/vantorel/installed Uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "installer: $file is missing" >&2; exit 1; }
done
[ -f "$menu/Vantorel.lnk" ] || { echo "installer: no Start-menu entry" >&2; exit 1; }
timeout 120 "${wine[@]}" "$installed/Uninstall.exe" /S && WINEPREFIX="$prefix" timeout 120 /usr/lib/wine/wineserver -w
if [ -e "$installed" ] || [ -e "$menu" ]; then
    echo "uninstaller: left behind:" >&2
    find "$installed" "$menu" >&2 2>/dev/null || true
    exit 1
fi
echo "installer: installs and uninstalls silently"
