#!/usr/bin/env bash
# Checks the desktop entry, the AppStream metainfo and the manual pages in the
# folder given (dist/) with desktop-file-validate, appstreamcli and groff.
# Each tool's complaints count as failures, warnings included.
set -uo pipefail
dist=${1:?usage: dist_files_test.sh <dist folder>}
failed=0

check() {
    local what=$1
    shift
    local output
    output=$("$@" 2>&1)
    local status=$?
    if [ $status -ne 0 ] || grep -qiE 'warning|error' <<<"$output"; then
        echo "FAIL $what (exit $status):"
        echo "$output"
        failed=1
    else
        echo "ok   $what"
    fi
}

check "desktop entry" desktop-file-validate "$dist/tavel.desktop"
for metainfo in "$dist"/*.metainfo.xml; do
    check "$(basename "$metainfo")" appstreamcli validate --no-net --explain "$metainfo"
done
for page in "$dist"/man/*.1; do
    # -k runs preconv over the page and -Tutf8 sets it for a terminal, as man
    # does in a UTF-8 locale, so that it may hold UTF-8.
    check "$(basename "$page")" env LC_ALL=C.UTF-8 groff -k -Tutf8 -man -ww -z -t "$page"
done

# The metainfo names the desktop entry it describes, and the entry the icon
# that is installed under the hicolor theme.
grep -q '<launchable type="desktop-id">tavel.desktop</launchable>' "$dist"/*.metainfo.xml ||
    { echo "FAIL the metainfo does not launch tavel.desktop"; failed=1; }
grep -qx 'Icon=tavel' "$dist/tavel.desktop" ||
    { echo "FAIL the desktop entry does not name the icon tavel"; failed=1; }
exit $failed
