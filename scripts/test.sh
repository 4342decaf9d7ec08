#!/usr/bin/env bash
# Builds Quendril and runs every test through CTest. The window tests run twice: on a bare Xvfb display,
# and on a second Xvfb display under the openbox window manager, where placement, decorations and focus
# are as users see them. The core tests run again in three sanitizer builds. The end of the output names
# every test that passed only when run again and every sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/build.sh"

# The sanitizer builds: folder and QUENDRIL_SANITIZE value, then the name of the run. Only the core tests
# (the row store's and the file-transfer client's among them) and the tools they start are built there;
# address and undefined apart, so that every report of the second reaches its log (see QUENDRIL_SANITIZE
# in CMakeLists.txt).
sanitizer_builds=("build-tsan thread ThreadSanitizer" "build-asan address AddressSanitizer"
    "build-ubsan undefined UndefinedBehaviorSanitizer")
# The three are built side by side, each with a log of its own that is shown if its build fails.
build_pids=()
for build in "${sanitizer_builds[@]}"; do
    read -r folder sanitize _ <<<"$build"
    cmake -S "$root" -B "$root/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRIL_SANITIZE="$sanitize" \
        >/dev/null
    cmake --build "$root/$folder" -j$((jobs / 2 + 1)) \
        --target quendril_core_tests quendril_rows_tests quendril_sftp_tests >"$root/$folder/build.log" 2>&1 &
    build_pids+=($!)
done
build_failed=0
for i in "${!sanitizer_builds[@]}"; do
    read -r folder _ <<<"${sanitizer_builds[$i]}"
    if ! wait "${build_pids[$i]}"; then
        cat "$root/$folder/build.log"
        echo "The build in $folder failed (its log: $folder/build.log)." >&2
        build_failed=1
    fi
done
[ "$build_failed" -eq 0 ] || exit 1

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

# The process number in the lock file of display $1.
lock_holder() {
    tr -d ' ' <"/tmp/.X$1-lock" 2>/dev/null || true
}

# Starts an Xvfb on the first free display from $1 on and sets display to its name.
start_xvfb() {
    local n pid
    for n in $(seq "$1" 160); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            # -noreset: without it the server resets whenever its last client leaves, and a test process
            # that connects during the reset cannot start its toolkit.
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
            pid=$!
            # Another test run may take the display at the same time: the server whose number the lock file
            # holds has it, and the other one ends.
            for _ in $(seq 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && [ "$(lock_holder "$n")" = "$pid" ] && break
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            if [ "$(lock_holder "$n")" != "$pid" ]; then
                kill "$pid" 2>/dev/null || true
                continue
            fi
            pids+=("$pid")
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

# The names in a CTest list of failed tests ("number:name" lines).
failed_names() {
    [ -f "$1" ] && sed 's/^[0-9]*://' "$1"
    return 0
}

# A test that fails is run once more, after all the others, and counts as failed only if it fails again:
# the window tests start real programs on shared X displays, where a rare start is lost to the load of the
# others. Every failed attempt prints its output.
cd "$root/build"
failed_log=Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
status=0
ctest --output-on-failure -j"$jobs" || status=$?
failed_first=""
failed_twice=""
if [ "$status" -ne 0 ] && [ -f "$failed_log" ]; then
    failed_first=$(failed_names "$failed_log")
    echo
    echo "Running again the tests that failed:"
    status=0
    ctest --rerun-failed --output-on-failure -j"$jobs" || status=$?
    # CTest leaves the list as it was when every test passes.
    [ "$status" -eq 0 ] || failed_twice=$(failed_names "$failed_log")
fi

# The sanitizer runs: a sanitizer stops a test at its first report, which the test's output shows (see
# scripts/with-sanitizer-reports.sh). No test is run again here, and none may take more than five minutes.
sanitizer_results=()
for build in "${sanitizer_builds[@]}"; do
    read -r folder _ name <<<"$build"
    echo
    echo "The core tests under $name ($folder):"
    tests="$root/$folder/tests/core"
    rm -f "$tests/$failed_log"
    run_status=0
    ctest --test-dir "$tests" --output-on-failure --timeout 300 -j"$jobs" || run_status=$?
    if [ "$run_status" -eq 0 ]; then
        sanitizer_results+=("$name: every core test passed, no report.")
    else
        [ "$status" -ne 0 ] || status=$run_status
        result="$name: FAILED ($folder):"
        while IFS= read -r test; do
            [ -z "$test" ] || result+=$'\n'"    $test"
        done <<<"$(failed_names "$tests/$failed_log")"
        log="$tests/Testing/Temporary/LastTest.log"
        reports=$(grep -E '^==== Sanitizer report in test|^SUMMARY: |: runtime error: ' "$log" || true)
        [ -z "$reports" ] || result+=$'\n'"  Their reports:"$'\n'"$(sed 's/^/    /' <<<"$reports")"
        sanitizer_results+=("$result")
    fi
done

echo
echo "==== Summary"
passed_again=$(comm -23 <(sort <<<"$failed_first") <(sort <<<"$failed_twice") | sed '/^$/d')
if [ -n "$passed_again" ]; then
    echo "Tests that passed only when run again:"
    sed 's/^/    /' <<<"$passed_again"
else
    echo "Tests that passed only when run again: none"
fi
if [ -n "$failed_twice" ]; then
    echo "Tests that failed when run again too:"
    sed 's/^/    /' <<<"$failed_twice"
fi
printf '%s\n' "${sanitizer_results[@]}"
exit "$status"
