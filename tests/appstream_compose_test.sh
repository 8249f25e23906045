#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs appstreamcli compose
# over it, as a distribution's catalogue builder would: it must pass without
# an error or a warning, and the catalogue it makes must hold the icons software centres
# show, the release and the Russian name.
# Usage: appstream_compose_test.sh <build dir> <scratch dir> [cmake]
set -euo pipefail
build=${1:?} scratch=${2:?} cmake=${3:-cmake}

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL install"; exit 1; }

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# The full report lists errors and warnings (E:, W:); pedantic notes, such
# as the capital letters of the component's id, stay out of it.
if ! appstreamcli compose --no-net --no-color --print-report=full --origin=tavel --prefix=/usr \
    --result-root="$scratch/out" "$scratch/root" >"$scratch/compose.log" 2>&1; then
    cat "$scratch/compose.log"
    fail "appstreamcli compose"
elif grep -qE '^ *[EW]: ' "$scratch/compose.log"; then
    cat "$scratch/compose.log"
    fail "appstreamcli compose warned"
fi

catalogue=$scratch/out/usr/share/swcatalog/xml/tavel.xml.gz
[ -f "$catalogue" ] || { fail "no catalogue"; exit 1; }
xml=$(zcat "$catalogue")
for size in 64 128; do
    grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">" <<<"$xml" ||
        fail "no cached $size-pixel icon in the catalogue"
    [ -f "$scratch/out/usr/share/swcatalog/icons/tavel/${size}x$size/org.example.Tavel.png" ] ||
        fail "no $size-pixel icon file"
done
grep -q '<release .*version="1\.0\.0"' <<<"$xml" || fail "no release 1.0.0 in the catalogue"
grep -q '<name xml:lang="ru">' <<<"$xml" || fail "no Russian name in the catalogue"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "compose ok"
