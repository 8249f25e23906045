#!/usr/bin/env bash
# Only the kit's Qt backend talks to Qt: no file of app/, core/, render/ or
# interp/, and no file of kit/ outside kit/qt/ and kit/testing/, includes a Qt
# header. (The build also compiles every public kit header on its own without
# Qt's include path.) Usage: qt_wall_test.sh <source root>
set -uo pipefail
root=${1:?usage: qt_wall_test.sh <source root>}
cd "$root" || exit 2
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
    --include='*.h' --include='*.cpp' \
    app core render interp kit/base kit/draw kit/win || true)
if [ -n "$found" ]; then
    echo "Qt included outside kit/qt/:"
    echo "$found"
    exit 1
fi
echo "ok: Qt is included only under kit/qt/ (and by tests and tools)"
