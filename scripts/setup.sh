#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs: to build and run the editor,
# or with --test also to run the test suite, the benchmarks and the
# packaging checks. Quick and silent when everything is already there.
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
        desktop-file-utils
        clang libclang-rt-14-dev
        appstream dpkg-dev file lintian libxml2-utils man-db
    )
fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
