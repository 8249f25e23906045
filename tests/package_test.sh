#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch folder and checks that
# what it holds is laid out, linked and runnable: tavel-read --check passes
# and tavel opens its window under Xvfb.
# Usage: package_test.sh <build dir> <scratch dir> [cpack]
set -euo pipefail
build=${1:?} scratch=${2:?} cpack=${3:-cpack}

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAIL cpack"; exit 1; }
shopt -s nullglob
packages=("$scratch"/out/*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "FAIL expected one package, got: ${packages[*]}"; exit 1; }
deb=${packages[0]}
echo "built $(basename "$deb")"

# Named by Debian's rules from its own control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavel ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+-1$ ]] || fail "version $(field Version)"
[ "$(basename "$deb")" = "tavel_$(field Version)_$(field Architecture).deb" ] ||
    fail "file name $(basename "$deb")"
# dpkg-shlibdeps turns the linked libraries into dependencies.
depends=" $(field Depends | sed -E 's/ \([^)]*\)//g; s/,/ /g') "
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libfontconfig1; do
    [[ "$depends" == *" $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done
# What nothing links: the board's font, and Qt's Wayland plugin.
[[ "$depends" == *" fonts-dejavu-core "* ]] || fail "Depends lacks fonts-dejavu-core: $(field Depends)"
[[ " $(field Recommends | sed 's/,/ /g') " == *" qt6-wayland "* ]] ||
    fail "Recommends lacks qt6-wayland: $(field Recommends)"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
lib=$root/usr/lib/tavel
for program in tavel tavel-read; do
    [ -x "$lib/$program" ] && [ ! -L "$lib/$program" ] || fail "no program $lib/$program"
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/tavel/$program" ] ||
        fail "usr/bin/$program is not a relative link to ../lib/tavel/$program"
    gzip -t "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null || fail "no manual page for $program"
done
texts=("$lib"/TQ/tq[0-9][0-9].txt)
[ ${#texts[@]} -eq 64 ] || fail "${#texts[@]} interpretation files in usr/lib/tavel/TQ, not 64"
[ -f "$root/usr/share/applications/tavel.desktop" ] || fail "no desktop entry"
[ -f "$root/usr/share/bash-completion/completions/tavel-read" ] || fail "no bash completion for tavel-read"
[ -f "$root/usr/share/metainfo/org.example.Tavel.metainfo.xml" ] || fail "no metainfo"
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/tavel.png
    file "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size" || fail "no $size-pixel icon"
done
file "$root/usr/share/icons/hicolor/scalable/apps/tavel.svg" 2>/dev/null | grep -q "SVG" ||
    fail "no scalable icon"

# Through the link, as a user starts it: the programs have to find the TQ
# folder beside the real executable.
if ! "$root/usr/bin/tavel-read" --check >"$scratch/check.log" 2>&1; then
    head -40 "$scratch/check.log"
    fail "tavel-read --check"
fi

xvfb_pid='' tavel_pid=''
cleanup() {
    [ -n "$tavel_pid" ] && kill "$tavel_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    return 0
}
trap cleanup EXIT

# -displayfd lets Xvfb pick a free display, so parallel runs do not collide.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "FAIL Xvfb did not start"; exit 1; }
display=:$(head -1 "$scratch/display")

mkdir -m 700 "$scratch/runtime"
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$scratch/runtime" "$root/usr/bin/tavel" >"$scratch/tavel.log" 2>&1 &
tavel_pid=$!
if DISPLAY="$display" timeout 20 xdotool search --sync --onlyvisible --name '^Tavel\.\.\.$' >/dev/null; then
    echo "tavel opened its window on $display"
else
    cat "$scratch/tavel.log"
    kill -0 "$tavel_pid" 2>/dev/null || echo "tavel ended early"
    fail "no window titled Tavel... within 20 seconds"
fi

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package ok"
