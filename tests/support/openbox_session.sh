#!/usr/bin/env bash
# Runs a program on an X screen of its own (Xvfb) under the openbox window
# manager, as on a user's desktop: real frames, stacking and transient rules.
#   openbox_session.sh [--size WxH] program [args...]
# The server picks a free display itself (-displayfd), so runs in parallel
# with other X servers on the machine do not collide.
set -euo pipefail

size=1366x768
if [ "${1:-}" = "--size" ]; then
  size=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] program [args...]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 30 number <"$work/display"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

# A home of its own, so no user's openbox settings or menus come in.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Openbox announces itself on the root window once it manages windows.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "openbox ended at start:" >&2
    cat "$work/openbox.log" >&2
    exit 2
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  echo "openbox did not come up" >&2
  exit 2
}

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit $status
