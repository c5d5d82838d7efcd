#!/usr/bin/env bash
# Pictures of the editor's windows on a desktop of 1366 x 768 (Xvfb with the
# openbox window manager): the texture library with "Transparency" open, the
# Options dialog, the About box with the program's icon, the windows whose
# columns and captions must fit their size, a modal box above a raised window
# that stays on top, a preview above the library once shown modally, the
# dialogs that widen at the screen's right edge, and a few more, as PNG files
# of the whole screen.
#   scripts/screenshots.sh [FOLDER]    (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kestrano_install_missing
folder=${1:-build/screenshots}
cmake -S . -B build/shots -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANO_BENCH=OFF >/dev/null
cmake --build build/shots -j"$(nproc)" --target kestrano_screenshots
mkdir -p "$folder"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
tests/support/openbox_session.sh --size 1366x768 build/shots/tests/kestrano_screenshots "$folder"
