#!/usr/bin/env bash
# Drives Quendril by keys with the Orca screen reader running and prints what Orca spoke at each step.
#
#   scripts/listen-with-orca.sh KEYS [PROGRAM]
#
# KEYS is a bash script sourced once Orca has started; it calls
#   step NAME        start a new step in the listing (what was spoken since the last step goes above it)
#   k KEY...         press keys (xdotool names: Tab, shift+Tab, F5, alt+f, space, Return...)
#   t TEXT           type a text
#   pause SECONDS    wait
# PROGRAM defaults to build/quendril. Everything runs on a display, D-Bus session, accessibility bus and
# speech setup of its own under a temporary folder (HOME and the XDG folders point there), so neither the
# user's settings nor another Orca of the same user is touched. Needs Xvfb, openbox, xdotool, orca,
# speech-dispatcher and espeak-ng. LISTEN_DISPLAY picks the display number (default: the first free from 40);
# LISTEN_KEEP names a file to keep Orca's whole debug log in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keys=$(realpath "$1")
program=$(realpath "${2:-$root/build/quendril}")
for tool in Xvfb openbox xdotool orca speech-dispatcher espeak-ng dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "listen-with-orca.sh: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/quendril-orca-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [[ -z ${LISTEN_KEEP:-} ]] || cp "$work/orca.debug" "$LISTEN_KEEP" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=${LISTEN_DISPLAY:-}
if [[ -z $display ]]; then
    for n in $(seq 40 89); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { display=$n; break; }
    done
fi
mkdir -p "$work/home" "$work/config/speech-dispatcher" "$work/data" "$work/cache" "$work/run" "$work/prefs" \
    "$work/bin"
chmod 700 "$work/run"
# Without this file speech-dispatcher finds no output and Orca stops after its first utterance.
cat >"$work/config/speech-dispatcher/speechd.conf" <<'EOF'
DefaultModule espeak-ng
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
EOF
cat >"$work/prefs/user-settings.conf" <<'EOF'
{"general": {"enableTutorialMessages": false, "profile": ["Default", "default"],
 "activeProfile": ["Default", "default"], "startingProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"]}}, "pronunciations": {}, "keybindings": {}}
EOF
# Orca refuses to start while another Orca of the same user runs; this one is alone on its own buses.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/pgrep"
# Orca's debug file, opened line-buffered so each utterance is there as soon as it is spoken.
cat >"$work/bin/orca" <<EOF
#!/usr/bin/python3
import builtins, sys
_open = builtins.open
def lineBuffered(file, mode='r', *args, **kwargs):
    if file == '$work/orca.debug' and 'w' in mode:
        kwargs['buffering'] = 1
    return _open(file, mode, *args, **kwargs)
builtins.open = lineBuffered
sys.argv[0] = '$(command -v orca)'
exec(compile(_open(sys.argv[0]).read(), sys.argv[0], 'exec'), {'__name__': '__main__'})
EOF
chmod +x "$work/bin/pgrep" "$work/bin/orca"

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_RUNTIME_DIR=$work/run DISPLAY=:$display
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "listen-with-orca.sh: Xvfb :$display did not start" >&2; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)

cat >"$work/session.sh" <<'EOF'
set -u
"$program" >"$work/program.log" 2>&1 &
programPid=$!
sleep 3
PATH=$work/bin:$PATH "$work/bin/orca" -u "$work/prefs" --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
orcaPid=$!
for _ in $(seq 100); do grep -qa "SPEECH OUTPUT" "$work/orca.debug" 2>/dev/null && break; sleep 0.1; done
sleep 2
read=0
spoken() {
    local lines
    lines=$(grep -ac "" "$work/orca.debug" || true)
    # An utterance of several lines goes on until its voice settings.
    sed -n "$((read + 1)),${lines}p" "$work/orca.debug" |
        awk "/SPEECH OUTPUT: /{on=1} on{print} /'established'/{on=0}" |
        sed "s/^.*SPEECH OUTPUT: //; s/ *{'established.*//" || true
    read=$lines
}
step() { spoken; echo "=== $*"; }
k() { for key in "$@"; do xdotool key "$key"; sleep 1.2; done; }
t() { xdotool type --delay 30 "$1"; sleep 0.8; }
pause() { sleep "$1"; }
spoken >/dev/null
xdotool search --name "^Quendril" windowactivate 2>/dev/null || true
sleep 1
source "$keys"
sleep 2
spoken
kill "$orcaPid" "$programPid" 2>/dev/null
sleep 1
kill -9 "$programPid" 2>/dev/null || true
EOF
export work program keys
timeout "${LISTEN_TIMEOUT:-600}" "$root/scripts/with-accessibility-bus.sh" dbus-run-session -- bash "$work/session.sh"
