# Shared set-up of the two README commands: install what is missing, configure, build.
# Sourced, not run.

KESTRANO_PACKAGES=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev libx11-dev
  libacl1-dev libattr1-dev
  libgl1 libglu1-mesa libgl1-mesa-dri libglx-mesa0
  fontconfig fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  openbox x11-utils
  poppler-utils
  python3-ezdxf
  locales
)

# Peers the benchmarks compare with; only scripts/run-bench.sh installs them.
KESTRANO_BENCH_PACKAGES=(
  assimp-utils
)

# kestrano_install_missing [package...]: the project's packages when none are named.
kestrano_install_missing() {
  local missing=()
  local p
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${KESTRANO_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The number-text test also runs under a German locale; make it when missing.
kestrano_ensure_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 2>/dev/null ||
    echo "Note: locale de_DE.UTF-8 could not be made; the test that needs it is skipped"
}

# kestrano_build DIR [cmake options...]
kestrano_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
