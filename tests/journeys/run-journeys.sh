#!/usr/bin/env bash
# Runs a journey program on a display of its own: starts Xvfb on a free display (-displayfd)
# with the openbox window manager on it, runs the command it is given there on Qt's xcb
# platform (xdotool gives it the input that must come through the X server), then stops both. Settings and caches go to a folder of the run, so that nothing of
# the user's desktop reaches a journey. Listing the tests needs no display. The screen is
# 1280x800 unless QUORVEL_JOURNEY_SCREEN names another size (WIDTHxHEIGHT).
set -euo pipefail
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "run-journeys: $tool is missing (scripts/deps xvfb openbox x11-utils xdotool)" >&2; exit 1; }
done

run=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-journey.XXXXXX")
xvfb="" wm=""
stop() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$run"
}
trap stop EXIT

screen=${QUORVEL_JOURNEY_SCREEN:-1280x800}
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] ||
    { echo "run-journeys: QUORVEL_JOURNEY_SCREEN=$screen is no WIDTHxHEIGHT" >&2; exit 1; }
# Xvfb writes the number of the display it found free once it accepts connections.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$run/display" 2>"$run/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$run/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$run/display" ] || { echo "run-journeys: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$run/display")"

export HOME="$run" XDG_CONFIG_HOME="$run/config" XDG_CACHE_HOME="$run/cache"
export XDG_DATA_HOME="$run/data" XDG_RUNTIME_DIR="$run/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox --sm-disable >"$run/openbox.log" 2>&1 &
wm=$!
# The window manager is there once it names its check window on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || { cat "$run/openbox.log" >&2; exit 1; }
    sleep 0.05
done

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
