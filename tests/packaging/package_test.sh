#!/usr/bin/env bash
# Builds the Debian package from the build folder as a packager would (cpack), unpacks it into a temporary
# root and checks it there: its name, version and files, the desktop entry and the AppStream metainfo, the
# manual page, and the unpacked program answering --version and --help without a display.
set -euo pipefail
build=$1
source_dir=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/quendril-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack did not make the package"
}
deb="$work/out/quendril_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
[ "$(dpkg-deb -f "$deb" Package)" = quendril ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
for library in libwxgtk3.2 libgtk-3-0 libicu libsqlite3; do
    dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "Depends names no $library: $(dpkg-deb -f "$deb" Depends)"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for file in bin/quendril share/applications/com.brenvik.quendril.desktop \
    share/metainfo/com.brenvik.quendril.metainfo.xml share/icons/hicolor/scalable/apps/quendril.svg \
    share/man/man1/quendril.1.gz share/quendril/help.html share/locale/de/LC_MESSAGES/quendril.mo \
    share/doc/quendril/copyright libexec/quendril/quendril-askpass; do
    [ -f "$usr/$file" ] || fail "the package holds no /usr/$file"
done
[ "$(ls "$usr/bin")" = quendril ] || fail "/usr/bin holds more than the program: $(ls "$usr/bin")"
# The askpass helper, where the program looks for it (the libexec folder beside its bin folder), executable.
[ "$(ls "$usr/libexec/quendril")" = quendril-askpass ] || fail "/usr/libexec/quendril: $(ls "$usr/libexec/quendril")"
[ -x "$usr/libexec/quendril/quendril-askpass" ] || fail "the askpass helper is not executable"
grep -q '^License: GPL-3.0-or-later$' "$usr/share/doc/quendril/copyright" || fail "copyright file names no licence"
# Installed anywhere, the program finds its data from its own location: no path of this build is in it,
# nor in the unstripped program that cmake --install copies.
for program in "$usr/bin/quendril" "$build/quendril" "$usr/libexec/quendril/quendril-askpass" \
    "$build/quendril-askpass"; do
    for path in "$source_dir" "$build"; do
        if grep -qF "$path" "$program"; then fail "$program holds the build machine's path $path"; fi
    done
done

desktop-file-validate "$usr/share/applications/com.brenvik.quendril.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/com.brenvik.quendril.metainfo.xml" ||
    fail "metainfo"
appstreamcli validate-tree --no-net --pedantic "$root" || fail "metainfo and desktop entry together"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/com.brenvik.quendril.metainfo.xml" ||
    fail "the metainfo's release is not $version"

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$usr/share/man/man1/quendril.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"

# The unpacked program, without a display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 "$@"; }
[ "$(run "$usr/bin/quendril" --version | head -n 1)" = "Quendril $version" ] || fail "--version"
run "$usr/bin/quendril" --help | grep -q '^Usage: quendril \[--help | --version\]$' || fail "--help"
status=0
run "$usr/bin/quendril" --no-such-option 2>"$work/error" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ends with status $status"
[ "$(head -n 1 "$work/error")" = "quendril: unknown option '--no-such-option'" ] || fail "$(cat "$work/error")"
# The unpacked catalogue: the German usage line; under the C locale LANGUAGE is not looked at, as the C
# library (and so GTK) does not look at it, and the texts stay English.
run LANGUAGE=de "$usr/bin/quendril" --help | grep -q '^Aufruf: quendril' || fail "--help under LANGUAGE=de"
run LANG=C LANGUAGE=de "$usr/bin/quendril" --help | grep -q '^Usage: quendril' || fail "--help under LANG=C"
# The unpacked helper runs, and without the program's socket asks nothing and says why.
status=0
run "$usr/libexec/quendril/quendril-askpass" "question?" >"$work/answer" 2>"$work/error" || status=$?
[ "$status" -eq 1 ] && [ ! -s "$work/answer" ] || fail "the askpass helper alone ended with status $status"
[ "$(cat "$work/error")" = "quendril-askpass: no program to ask" ] || fail "askpass helper: $(cat "$work/error")"
echo "package $(basename "$deb") checked"
