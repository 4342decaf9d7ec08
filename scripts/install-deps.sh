#!/usr/bin/env bash
# Installs everything Quendril needs to build, test, package and benchmark on Debian 12 (the sanitizer
# runtimes among them, for the sanitizer builds of the tests).
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libtsan2 libasan8 liblsan0 libubsan1
    libwxgtk3.2-dev libgtk-3-dev libglib2.0-dev
    libicu-dev libsqlite3-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth x11-utils openbox libx11-dev
    locales
    at-spi2-core libatspi2.0-dev dbus-daemon dbus-bin
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xdotool
    adwaita-icon-theme hicolor-icon-theme shared-mime-info
    rsync time
    openssh-sftp-server
    btrfs-progs
    openssh-client openssh-server
    gettext wx3.2-i18n
    dpkg-dev file desktop-file-utils appstream man-db
)

# The window tests format dates in these locales.
locales=(en_US.UTF-8 de_DE.UTF-8 ja_JP.UTF-8)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# locale -a names them in lower case without the hyphen: de_DE.utf8.
generate=0
for name in "${locales[@]}"; do
    short="${name%%.*}.utf8"
    if ! locale -a 2>/dev/null | grep -qx "$short"; then
        "${sudo_cmd[@]}" sed -i "s/^# *\($name UTF-8\)/\1/" /etc/locale.gen
        grep -qx "$name UTF-8" /etc/locale.gen || echo "$name UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
        generate=1
    fi
done
[ "$generate" -eq 0 ] || "${sudo_cmd[@]}" locale-gen >/dev/null
