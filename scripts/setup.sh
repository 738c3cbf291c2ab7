#!/usr/bin/env bash
# Installs the Debian packages Vantorel needs to build, run and test.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libbenchmark-dev strace libxcb1-dev
    xvfb xauth
    desktop-file-utils fonts-dejavu-core fontconfig
    clang libclang-rt-14-dev
)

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
