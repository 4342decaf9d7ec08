#!/usr/bin/env bash
# Builds Quendril and opens its window on your display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >&2
exec "$root/build/quendril"
