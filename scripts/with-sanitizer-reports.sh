#!/usr/bin/env bash
# Runs a test program of a sanitizer build (QUENDRIL_SANITIZE) so that any report fails it: the sanitizers
# stop at their first report and write it to a folder of this run, together with the reports of every
# program the test starts (the scan and copy tools), whose error output a test may throw away. Each report
# is then printed under the test's name, and the run fails even when the test itself passed.
set -uo pipefail
reports=$(mktemp -d "${TMPDIR:-/tmp}/quendril-sanitizer-XXXXXX")
trap 'rm -rf "$reports"' EXIT

# The options given here come first, so that options from the caller's environment win; the log path
# comes last so that no report goes elsewhere.
log="log_path=$reports/report:log_exe_name=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}:$log"
export ASAN_OPTIONS="halt_on_error=1:alloc_dealloc_mismatch=1:detect_leaks=1:check_initialization_order=1:\
strict_init_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}:$log"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}:$log"

test_name=$(basename "$1")
for argument in "$@"; do
    case "$argument" in --gtest_filter=*) test_name=${argument#--gtest_filter=} ;; esac
done

"$@"
status=$?

shopt -s nullglob
found=("$reports"/report.*)
if [ ${#found[@]} -gt 0 ]; then
    for report in "${found[@]}"; do
        name=${report##*/report.}
        echo "==== Sanitizer report in test $test_name, from ${name%.*} (process ${name##*.}):"
        cat "$report"
    done >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
