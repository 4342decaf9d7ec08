#!/usr/bin/env bash
# Runs a command with an accessibility bus of its own, as a desktop with a screen reader provides one: a
# bus daemon with the accessibility configuration and the registry that lists the programs on it. The
# program's toolkit finds the bus through AT_SPI_BUS_ADDRESS. Both are stopped when the command ends.
set -euo pipefail
folder=$(mktemp -d /tmp/quendril-a11y-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$folder"
}
trap cleanup EXIT

dbus-daemon --config-file=/usr/share/defaults/at-spi2/accessibility.conf --nofork --print-address=3 \
    --address="unix:dir=$folder" 3>"$folder/address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$folder/address" ] && break
    sleep 0.02
done
AT_SPI_BUS_ADDRESS=$(head -n1 "$folder/address")
export AT_SPI_BUS_ADDRESS
unset NO_AT_BRIDGE

/usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    if dbus-send --bus="$AT_SPI_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null | grep -q 'boolean true'; then
        break
    fi
    sleep 0.02
done

"$@"
