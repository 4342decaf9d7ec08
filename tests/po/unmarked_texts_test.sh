#!/usr/bin/env bash
# Every text the program shows is marked for translation: the sources' string literals that read as words
# (a word of letters, a space and another word) and are not marked are listed, less those named in
# not_shown_texts.txt, which the program never shows (settings' value names, the document template's).
# Any other is a shown text that a translation would miss.
set -euo pipefail
source_dir=$1
allowed=$(dirname "$0")/not_shown_texts.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/quendril-unmarked-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
find core ui \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort >"$work/sources"
keywords=(--keyword=_ --keyword=wxPLURAL:1,2 --keyword=wxTRANSLATE --keyword=Translate
          --keyword=TranslatePlural:1,2 --keyword=Translatable)
common=(--language=C++ --from-code=UTF-8 --no-wrap --omit-header --files-from="$work/sources")
xgettext "${common[@]}" --extract-all "${keywords[@]}" --output="$work/all.pot" 2>/dev/null
xgettext "${common[@]}" "${keywords[@]}" --output="$work/marked.pot" 2>/dev/null
texts() {
    sed -n -E 's/^msgid(_plural)? "(.*)"$/\2/p' "$1" | LC_ALL=C sort -u
}
texts "$work/all.pot" >"$work/all"
texts "$work/marked.pot" >"$work/marked"
grep -v '^#' "$allowed" | LC_ALL=C sort -u >"$work/allowed"
LC_ALL=C comm -23 "$work/all" "$work/marked" |
    grep -E "^[A-Za-z][a-z']* [A-Za-z]" |
    LC_ALL=C comm -23 - "$work/allowed" >"$work/unmarked" || true
if [ -s "$work/unmarked" ]; then
    echo "FAIL: texts not marked for translation (mark them, or name them in not_shown_texts.txt):" >&2
    sed 's/^/  /' "$work/unmarked" >&2
    exit 1
fi
echo "every text that reads as words is marked or named as never shown"
