#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. Safe to run again.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-webengine-dev qt6-multimedia-dev
    libqt6sql6-sqlite liblz4-dev
    libxcb-keysyms1-dev libgtest-dev libbenchmark-dev libsm-dev libice-dev
    xvfb xauth xdotool xclip trayer dbus-daemon openbox x11-utils
    clang libclang-rt-14-dev
    locales
    librsvg2-bin groff-base desktop-file-utils appstream dpkg-dev file
)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The order tests run under en_US.UTF-8, whose collation differs from plain character order.
if ! locale -a 2>/dev/null | grep -qxiE 'en_US\.utf-?8'; then
    if grep -qE '^# *en_US\.UTF-8 UTF-8' /etc/locale.gen; then
        "${sudo_cmd[@]}" sed -i -E 's/^# *(en_US\.UTF-8 UTF-8)/\1/' /etc/locale.gen
    elif ! grep -qE '^en_US\.UTF-8 UTF-8' /etc/locale.gen; then
        echo 'en_US.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo_cmd[@]}" locale-gen
fi
