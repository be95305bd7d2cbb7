#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Does nothing when they are all present, so repeated runs are quick.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
    libhidapi-dev libsimpleini-dev libelf-dev libxkbcommon-dev libfontconfig-dev zlib1g-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-noto-cjk
    umockdev libumockdev-dev libudev-dev
    xvfb libx11-dev libxtst-dev
    at-spi2-core dbus python3-pyatspi
    dbus-bin libglib2.0-bin systemd   # dbus-send, gdbus and busctl: the session-bus tests call the program with them
    sway grim xwayland qt6-wayland libwayland-dev libwayland-bin
    libgtest-dev libgmock-dev libbenchmark-dev
    debhelper lintian appstream desktop-file-utils
    zsh groff-base
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
