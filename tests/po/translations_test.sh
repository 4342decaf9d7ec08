#!/usr/bin/env bash
# Every catalogue is complete against the template the build made: merged with it, every text is
# translated and none fuzzy, no text is left that the program no longer has, and the formats of every
# translation match its original (msgfmt --check).
set -euo pipefail
pot=$1
po_dir=$2
shift 2
merged=$(mktemp "${TMPDIR:-/tmp}/quendril-po-XXXXXX")
trap 'rm -f "$merged"' EXIT
for language in "$@"; do
    msgmerge --quiet --no-fuzzy-matching --output-file="$merged" "$po_dir/$language.po" "$pot"
    statistics=$(msgfmt --check --statistics --output-file=/dev/null "$merged" 2>&1)
    echo "$language: $statistics"
    if grep -qE 'untranslated|fuzzy' <<<"$statistics"; then
        echo "FAIL: $language.po is not complete" >&2
        exit 1
    fi
    gone=$(msgattrib --only-obsolete "$merged" | grep -c '^#~ msgid' || true)
    if [ "$gone" -ne 0 ]; then
        echo "FAIL: $language.po keeps $gone texts the program no longer has" >&2
        exit 1
    fi
done
