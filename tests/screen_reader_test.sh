#!/usr/bin/env bash
# What a screen reader finds in the running program: starts tavel under Xvfb
# and openbox with the accessibility bus of a private D-Bus session and runs
# screen_reader_check.py over AT-SPI. Exits 77 (skipped) when a tool is
# missing. Usage: screen_reader_test.sh TAVEL
set -uo pipefail
tavel=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

# Debian's python3, which python3-gi serves, whatever else is on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for tool in Xvfb openbox xdotool dbus-run-session "$python"; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIP: no at-spi-bus-launcher"; exit 77; }
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' \
    2>/dev/null || { echo "SKIP: no Atspi for python3"; exit 77; }

if [ "${1:-}" != --inside ]; then
    exec dbus-run-session -- bash "$0" --inside "$tavel"
fi
tavel=$2

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "FAIL Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$scratch/display")
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime

openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
"$launcher" --launch-immediately >"$scratch/bus.log" 2>&1 &
pids+=($!)
sleep 1

env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$tavel" >"$scratch/tavel.log" 2>&1 &
tavel_pid=$!
pids+=($tavel_pid)
if ! timeout 20 xdotool search --sync --onlyvisible --name '^Tavel\.\.\.$' >/dev/null; then
    cat "$scratch/tavel.log"
    echo "FAIL no window titled Tavel... within 20 seconds"
    exit 1
fi

"$python" "$here/screen_reader_check.py" "$tavel_pid"
status=$?
[ $status -eq 0 ] || { echo "--- tavel's output"; cat "$scratch/tavel.log"; }
exit $status
