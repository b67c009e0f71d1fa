#!/bin/sh
# Runs a test program as it is, or, when started as root (who may read any file), as the
# unprivileged user nobody. Usage: run-unprivileged.sh PROGRAM [ARGUMENTS...]
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build folder may be out of nobody's reach, so the program runs from a copy in a folder of
# nobody's own, which is also its home and its temporary folder.
program="$work/$(basename "$1")"
cp "$1" "$program"
shift
mkdir -m 700 "$work/tmp" "$work/runtime"
chown -R nobody:nogroup "$work"
status=0
env HOME="$work" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CACHE_HOME="$work/tmp" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" "$@" || status=$?
exit "$status"
