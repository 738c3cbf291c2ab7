#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs: to build and run the editor,
# or with --test also to run the test suite, the benchmarks and the
# packaging checks, and to build, test and package the Windows version
# (MinGW-w64, Wine, NSIS, and Qt's source package, for which a deb-src
# entry of the archive is added). Quick and silent when everything is
# already there.
# Usage: setup.sh [--test]
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-qpa-plugins libgl-dev
    fonts-dejavu-core fontconfig
)
if [ "${1:-}" = --test ]; then
    packages+=(
        libbenchmark-dev strace
        xvfb xauth libxcb1-dev
        dbus at-spi2-core
        desktop-file-utils
        clang libclang-rt-14-dev
        appstream dpkg-dev file lintian libxml2-utils man-db
        g++-mingw-w64-x86-64-posix wine64 nsis patch xdotool
    )
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Qt for Windows is built from Debian's source of the Linux Qt: the source
# comes from the archive the system already uses.
if [ "${1:-}" = --test ] && ! apt-get indextargets --format '$(TARGET_OF) $(RELEASE)' |
        grep -x 'deb-src bookworm' >/dev/null; then
    site="$(apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(SITE)' |
            awk '$1 == "deb" && $2 == "bookworm" && $3 == "main" { print $4; exit }')"
    echo "Adding the source entry of ${site:=http://deb.debian.org/debian}"
    printf '%s\n' 'Types: deb-src' "URIs: $site" 'Suites: bookworm' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        $sudo tee /etc/apt/sources.list.d/vantorel-deb-src.sources >/dev/null
    $sudo apt-get update -qq
fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
