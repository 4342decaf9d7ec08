#!/usr/bin/env bash
# Drives Quendril by keys with the Orca screen reader running and prints what Orca spoke at each step.
#
#   scripts/listen-with-orca.sh KEYS [PROGRAM]
#
# KEYS is a bash script sourced once Orca has started; it calls
#   step NAME        start a new step in the listing (what was spoken since the last step goes above it)
#   k KEY...         press keys (xdotool names: Tab, shift+Tab, F5, alt+f, space, Return...), each followed
#                    by a pause of LISTEN_KEY_PAUSE seconds (1.2 by default)
#   t TEXT           type a text
#   pause SECONDS    wait
#   hear [-x] TEXT [SECONDS]
#                    wait until Orca has said TEXT since the last k or t (within an utterance, or with -x
#                    as a whole utterance, a final full stop aside), up to SECONDS (30 by default); if it
#                    does not, the listing says so and the script ends with status 1
#   heard_once TEXT  check that Orca has said TEXT in one utterance only since the last k or t (same
#                    failure)
#   gone TITLE [SECONDS]
#                    wait until the program shows no window titled TITLE, up to SECONDS (30 by default;
#                    same failure)
# The variable work names a temporary folder of the run, for the KEYS script's own files. Say All's
# utterances are listed with "say all: " before them, and "say all ends" where it has read the last. PROGRAM defaults to build/quendril. Everything runs on
# a display, D-Bus session, accessibility bus and speech setup of its own under a temporary folder (HOME
# and the XDG folders point there), so neither the user's settings nor another Orca of the same user is
# touched. Needs Xvfb, openbox, xdotool, orca, speech-dispatcher and espeak-ng; without orca it ends with
# status 77 (a skipped test's), without another of them with status 2. LISTEN_DISPLAY picks the display
# number (default: the first free from 40); LISTEN_KEEP names a file to keep Orca's whole debug log in;
# LISTEN_TIMEOUT bounds the whole run (600 s by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keys=$(realpath "$1")
program=$(realpath "${2:-$root/build/quendril}")
command -v orca >/dev/null || { echo "listen-with-orca.sh: orca is not installed" >&2; exit 77; }
for tool in Xvfb openbox xdotool speech-dispatcher espeak-ng dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "listen-with-orca.sh: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/quendril-orca-XXXXXX)
pids=()
# Every process the run starts is stopped by its number: those started here, and those the session
# started (listed in $work/pids), also when the run is cut short.
cleanup() {
    local pid
    [[ ! -f $work/pids ]] || while read -r pid; do pids+=("$pid"); done <"$work/pids"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for _ in $(seq 20); do
        local running=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
        [[ $running -eq 1 ]] || break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    [[ -z ${LISTEN_KEEP:-} ]] || cp "$work/orca.debug" "$LISTEN_KEEP" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# An Xvfb on the display asked for, or on the first free one from :40. Another run may take a display at
# the same time: the server whose number its lock file holds has it, and the other tries the next.
display=""
for n in ${LISTEN_DISPLAY:-$(seq 40 89)}; do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$n && $(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null) == "$pid" ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$n && $(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null) == "$pid" ]]; then
        pids+=("$pid")
        display=$n
        break
    fi
    kill "$pid" 2>/dev/null || true
done
[[ -n $display ]] || { echo "listen-with-orca.sh: no free X display" >&2; exit 1; }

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
openbox >/dev/null 2>&1 &
pids+=($!)

cat >"$work/session.sh" <<'EOF'
set -u
failed=0
# Waits up to $1 seconds until the command after it succeeds.
await() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
"$program" >"$work/program.log" 2>&1 &
programPid=$!
echo "$programPid" >>"$work/pids"
await 60 xdotool search --onlyvisible --name "^Quendril" >/dev/null ||
    { echo "listen-with-orca.sh: the program's window did not come" >&2; exit 1; }
# Orca's speech server, started here rather than by Orca so that it is stopped with the rest.
mkdir -p "$XDG_RUNTIME_DIR/speech-dispatcher"
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" >"$work/speech.log" 2>&1 &
echo "$!" >>"$work/pids"
await 30 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    { echo "listen-with-orca.sh: the speech server did not start" >&2; exit 1; }
PATH=$work/bin:$PATH "$work/bin/orca" -u "$work/prefs" --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
orcaPid=$!
echo "$orcaPid" >>"$work/pids"
await 60 grep -qa "SPEECH OUTPUT" "$work/orca.debug" 2>/dev/null ||
    { echo "listen-with-orca.sh: Orca did not speak" >&2; exit 1; }
read=0
keyStart=0
# The utterances in Orca's log after line $1 (up to line $2, or to its end), one a line; an utterance of
# several lines goes on until its voice settings (Say All's until its offsets), and the end of Say All's
# text is "say all ends".
utterances() {
    [[ -z ${2:-} || $2 -gt $1 ]] || return 0
    sed -n "$(($1 + 1)),${2:-\$}p" "$work/orca.debug" |
        awk "/SPEECH OUTPUT: |DEFAULT SAY ALL: \\[/{on=1} on{print}
             /'established'/{on=0} /' \\([0-9]+-[0-9]+, current: [0-9]+\\)\$/{on=0}
             /DEFAULT: textLines complete/{print \"say all ends\"}" |
        sed "s/^.*SPEECH OUTPUT: //; s/ *{'established.*//;
             s/^.*DEFAULT SAY ALL: \\[[^]]*\\] /say all: /; s/ ([0-9]*-[0-9]*, current: [0-9]*)\$//" || true
}
spoken() {
    local lines
    lines=$(grep -ac "" "$work/orca.debug" || true)
    utterances "$read" "$lines"
    read=$lines
}
step() {
    spoken
    echo "=== $*"
}
keyStart() { keyStart=$(grep -ac "" "$work/orca.debug" || true); }
k() {
    keyStart
    for key in "$@"; do
        xdotool key "$key"
        sleep "${LISTEN_KEY_PAUSE:-1.2}"
    done
}
t() {
    keyStart
    xdotool type --delay 30 "$1"
    sleep 0.8
}
pause() { sleep "$1"; }
# Whether an utterance since the last key holds $1, or with whole=1 is $1 (a final full stop aside).
saidInStep() {
    if [[ $whole == 1 ]]; then
        utterances "$keyStart" | sed "s/^'//; s/'\$//; s/\\.\$//; s/ \$//" | grep -qxF -- "$1"
    else
        utterances "$keyStart" | grep -qF -- "$1"
    fi
}
hear() {
    whole=0
    [[ $1 != -x ]] || { whole=1; shift; }
    await "${2:-30}" saidInStep "$1" && return 0
    echo "NOT HEARD within ${2:-30} s: $1"
    failed=1
}
gone() {
    await "${2:-30}" bash -c '! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1' gone "$1" && return 0
    echo "STILL SHOWN after ${2:-30} s: $1"
    failed=1
}
heard_once() {
    local count
    count=$(utterances "$keyStart" | grep -cF -- "$1" || true)
    [[ $count -eq 1 ]] && return 0
    echo "HEARD $count TIMES, not once: $1"
    failed=1
}
xdotool search --onlyvisible --name "^Quendril" windowactivate 2>/dev/null || true
sleep 1
source "$keys"
sleep 2
spoken
kill "$orcaPid" "$programPid" 2>/dev/null
sleep 1
kill -9 "$programPid" 2>/dev/null || true
exit "$failed"
EOF
export work program keys
status=0
timeout "${LISTEN_TIMEOUT:-600}" "$root/scripts/with-accessibility-bus.sh" dbus-run-session -- \
    bash "$work/session.sh" || status=$?
exit "$status"
