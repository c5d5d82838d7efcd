#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the editor.
# Arguments are passed on to the editor (a project file to open); a relative
# path names a file in the folder the script was started from. Options and
# their values (Qt's "-platform xcb") stay as they are: only what names a file
# there, or a project file, is taken for a path.
set -euo pipefail
args=()
for a in "$@"; do
  case "$a" in
    /* | -* | "") args+=("$a") ;;
    *) if [ -e "$a" ] || [[ "${a,,}" == *.3dp ]]; then args+=("$PWD/$a"); else args+=("$a"); fi ;;
  esac
done
cd "$(dirname "$0")/.."
source scripts/setup.sh
kestrano_install_missing
kestrano_build build/release -DCMAKE_BUILD_TYPE=Release -DKESTRANO_TESTS=OFF -DKESTRANO_BENCH=OFF
exec build/release/bin/Kestrano "${args[@]}"
