#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them.
#   scripts/run-bench.sh [--before=REVISION] [benchmark arguments]
# Arguments are passed on to every benchmark (e.g. --benchmark_filter=Merge).
# With --before, the same benchmark sources are also built against the
# program as it was at REVISION (any git revision), and each benchmark runs
# on that build right before it runs on this one: before and after figures
# from one machine in one run.
# Benchmarks that draw with OpenGL run under Xvfb, those of the editor's
# dialogs on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kestrano_install_missing
kestrano_install_missing "${KESTRANO_BENCH_PACKAGES[@]}"

before=""
args=()
for a in "$@"; do
  case "$a" in
    --before=*) before=${a#--before=} ;;
    *) args+=("$a") ;;
  esac
done

bench_options=(-DCMAKE_BUILD_TYPE=Release -DKESTRANO_TESTS=OFF -DKESTRANO_BENCH=ON)
kestrano_build build/bench "${bench_options[@]}"

before_dir=
if [ -n "$before" ]; then
  revision=$(git rev-parse --verify --quiet "$before^{commit}") || {
    echo "run-bench: '$before' is no revision of this repository" >&2
    exit 2
  }
  # A build of its own for each revision: the files of an archive carry
  # their commit's time, so those of an older revision look older than
  # what a newer one built, and would not be built again.
  before_dir=build/bench-before/$revision
  # The older program with today's benchmark sources: they bring their own
  # helpers (bench/support) and use nothing the program did not already have.
  rm -rf "$before_dir/src"
  mkdir -p "$before_dir/src"
  git archive "$revision" | tar -x -C "$before_dir/src"
  rm -rf "$before_dir/src/bench"
  cp -r bench "$before_dir/src/bench"
  cmake -S "$before_dir/src" -B "$before_dir/build" -G Ninja "${bench_options[@]}" >/dev/null
  # A benchmark of what the older program did not have yet does not build;
  # it runs on this build only.
  find "$before_dir/build/bench" -maxdepth 1 -type f -executable -delete 2>/dev/null || true
  if ! cmake --build "$before_dir/build" -j"$(nproc)" -- -k 0 >"$before_dir/build.log" 2>&1; then
    missing=()
    for b in build/bench/bench/*; do
      if [ -f "$b" ] && [ -x "$b" ] && [ ! -x "$before_dir/build/bench/${b##*/}" ]; then missing+=("${b##*/}"); fi
    done
    echo "run-bench: at $before these benchmarks do not build (see $before_dir/build.log) and run only now:" \
      "${missing[*]:-none, though the build failed}"
  fi
fi

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

run_one() {
  local program=$1 name=${1##*/}
  case "$name" in
    *view*|*gl*) xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
                   env QT_QPA_PLATFORM=xcb "$program" "${args[@]}" ;;
    *editor*) env QT_QPA_PLATFORM=offscreen "$program" "${args[@]}" ;;
    *) "$program" "${args[@]}" ;;
  esac 2>&1 | grep -v --line-buffered 'does not support propagateSizeHints'
}

status=0
for b in build/bench/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=${b##*/}
  if [ -n "$before" ]; then
    if [ -x "$before_dir/build/bench/$name" ]; then
      echo "== $name, before ($before)"
      run_one "$before_dir/build/bench/$name" || { echo "== $name, before: failed"; status=1; }
    fi
    echo "== $name, now"
  else
    echo "== $name"
  fi
  run_one "$b" || { echo "== $name: failed"; status=1; }
done
exit $status
