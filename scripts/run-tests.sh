#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kestrano_install_missing
kestrano_ensure_test_locale
kestrano_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANO_SANITIZE=ON

# Every temporary folder of the run lies in one that goes with it, also
# what a test ended by its time-out left behind.
XDG_RUNTIME_DIR=$(mktemp -d)
TMPDIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$TMPDIR"' EXIT
export XDG_RUNTIME_DIR TMPDIR
chmod 700 "$XDG_RUNTIME_DIR"
# Open to all as /tmp is: some tests run a program as another user.
chmod 1777 "$TMPDIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true

status=0
# Everything that needs no display: model, converter, launcher, dialogs on the offscreen platform.
ctest --test-dir build/test -LE gl --output-on-failure -j"$(nproc)" || status=1
# Tests that draw with OpenGL: one X server for all of them.
if ctest --test-dir build/test -L gl -N | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir build/test -L gl --output-on-failure || status=1
fi
if [ -x scripts/run-fuzz.sh ]; then
  scripts/run-fuzz.sh || status=1
fi
exit $status
