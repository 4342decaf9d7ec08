#!/usr/bin/env bash
# Builds the Debian package: a release build without tests or benchmarks in build-package/, then cpack.
# Install it with: sudo apt-get install ./build-package/quendril_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack >/dev/null)
ls "$build"/quendril_*.deb
