#!/usr/bin/env bash
# Builds Quendril and compares two folders with the headless scan tool.
# Usage: scripts/run.sh [--recurse] [--filter-setting N] [--long-dates] SOURCE TARGET [FILTER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >&2
options=()
while [ $# -gt 0 ] && [ "${1#--}" != "$1" ]; do
    case "$1" in
        --filter-setting) options+=("$1" "$2"); shift 2 ;;
        *) options+=("$1"); shift ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "usage: scripts/run.sh [--recurse] [--filter-setting N] [--long-dates] SOURCE TARGET [FILTER]" >&2
    exit 2
fi
exec "$root/build/bench/quendril-scan" "${options[@]}" "$1" "$2" "${3:-*.*}"
