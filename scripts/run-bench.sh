#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them.
# Arguments are passed on to every benchmark (e.g. --benchmark_filter=Merge).
# Benchmarks that draw with OpenGL run under one Xvfb, those of the editor's
# dialogs on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kestrano_install_missing
kestrano_install_missing "${KESTRANO_BENCH_PACKAGES[@]}"
kestrano_build build/bench -DCMAKE_BUILD_TYPE=Release -DKESTRANO_TESTS=OFF -DKESTRANO_BENCH=ON
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
for b in build/bench/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== ${b##*/}"
  case "${b##*/}" in
    *view*|*gl*) xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$b" "$@" ;;
    *editor*) env QT_QPA_PLATFORM=offscreen "$b" "$@" ;;
    *) "$b" "$@" ;;
  esac
done
