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

# Waits, trying every 20 ms for up to $2 seconds, until the command after them succeeds; when it never does,
# says that $1 never came and stops (the trap stops what was started).
wait_for() {
    local what=$1 seconds=$2
    shift 2
    for _ in $(seq $((seconds * 50))); do
        "$@" && return 0
        sleep 0.02
    done
    echo "with-accessibility-bus.sh: $what did not come within $seconds s" >&2
    exit 1
}
registry_on_bus() {
    [[ $(dbus-send --bus="$AT_SPI_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null) == *"boolean true"* ]]
}

dbus-daemon --config-file=/usr/share/defaults/at-spi2/accessibility.conf --nofork --print-address=3 \
    --address="unix:dir=$folder" 3>"$folder/address" 2>/dev/null &
pids+=($!)
wait_for "the accessibility bus's address" 5 test -s "$folder/address"
AT_SPI_BUS_ADDRESS=$(head -n1 "$folder/address")
export AT_SPI_BUS_ADDRESS
unset NO_AT_BRIDGE

/usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
pids+=($!)
wait_for "the accessibility registry on the bus" 10 registry_on_bus

"$@"
