#!/usr/bin/env bash
# Builds Quendril and runs every test through CTest. The window tests run twice: on a bare Xvfb display,
# and on a second Xvfb display under the openbox window manager, where placement, decorations and focus
# are as users see them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

# Starts an Xvfb on the first free display from $1 on and prints the display's name.
start_xvfb() {
    local n
    for n in $(seq "$1" 160); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            # -noreset: without it the server resets whenever its last client leaves, and a test process
            # that connects during the reset cannot start its toolkit.
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
            pids+=($!)
            for _ in $(seq 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            [ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb :$n did not start" >&2; exit 1; }
            display=":$n"
            return
        fi
    done
    echo "no free X display" >&2
    exit 1
}

start_xvfb 90
bare_display=$display
start_xvfb $((${bare_display#:} + 1))
wm_display=$display

DISPLAY="$wm_display" openbox --config-file /etc/xdg/openbox/rc.xml --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    DISPLAY="$wm_display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
DISPLAY="$wm_display" xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    { echo "openbox did not start on $wm_display" >&2; exit 1; }

export DISPLAY="$bare_display"
# The window tests named "WindowManager/..." connect to this display instead.
export QUENDRIL_WM_DISPLAY="$wm_display"

cd "$root/build"
# A test that fails is run once more and counts as failed only if it fails again: the window tests start
# real programs on shared X displays, where a rare start is lost to the load of the others. Every failed
# attempt still prints its output.
ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)"
