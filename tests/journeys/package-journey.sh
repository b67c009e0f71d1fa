#!/usr/bin/env bash
# The Debian package as a user meets it, on the display run-journeys.sh starts:
#   package-journey.sh build <build folder> <package folder>   makes the package (cpack)
#   package-journey.sh installed <package folder>              the program of the package
#   package-journey.sh portable <package folder>               a writable copy of it
# "installed" unpacks the package into a scratch root (dpkg -x, no change to the machine), makes
# that root read-only and starts its program with HOME and XDG_CONFIG_HOME in a scratch folder:
# it changes an option and the window's size and exits, which must bring no box; started again
# it has both, its settings file lies in the XDG folder, and nothing under the root changed.
# "portable" does the same with the program in a folder of its own that the user may write:
# its settings file lies beside it, and the XDG folder stays empty. Run as root, the programs
# run as nobody, since permissions do not bind root.
set -euo pipefail
row=$1 packages=$2
fail() {
    echo "package-journey: $*" >&2
    # What the screen showed, when a folder for it is named and scrot is there.
    if [ -n "${QUORVEL_JOURNEY_SHOTS:-}" ] && [ -n "${DISPLAY:-}" ] && command -v scrot >/dev/null; then
        mkdir -p "$QUORVEL_JOURNEY_SHOTS/Package"
        scrot -o "$QUORVEL_JOURNEY_SHOTS/Package/$row-failed.png" 2>/dev/null || true
    fi
    exit 1
}

if [ "$row" = build ]; then
    build=$3
    rm -rf "$packages"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$packages" >"$build/cpack.log" 2>&1 ||
        { cat "$build/cpack.log" >&2; fail "cpack failed"; }
    ls "$packages"/quorvel_*_amd64.deb >/dev/null || fail "no quorvel_<version>_amd64.deb"
    exit 0
fi

deb=$(ls "$packages"/quorvel_*_amd64.deb)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package.XXXXXX")
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"
home=$scratch/home
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chown -R 65534:65534 "$home"
fi

dpkg -x "$deb" "$scratch/root"
entry=$scratch/root/usr/share/applications/quorvel.desktop
[ -z "$(desktop-file-validate "$entry" 2>&1)" ] || fail "$(desktop-file-validate "$entry" 2>&1)"
if [ "$row" = installed ]; then
    program=$scratch/root/usr/bin/quorvel
    settings=$home/config/quorvel/quorvel.ini
    chmod -R a-w "$scratch/root"
else
    cp -a "$scratch/root/usr" "$scratch/portable"
    program=$scratch/portable/bin/quorvel
    settings=$scratch/portable/bin/quorvel.ini
    [ ${#as_user[@]} -gt 0 ] && chown -R 65534:65534 "$scratch/portable"
fi
# Every file of the unpacked package, with its size and time, to see that none changed.
snapshot() { find "$scratch/root" -printf '%P %s %T@ %m\n' | sort; }
before=$(snapshot)

# Starts the program and waits for its window; wid is the window.
start() {
    "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home/runtime" "$program" >>"$scratch/program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quorvel$' |
        head -n1) || fail "no window: $(cat "$scratch/program.log")"
    # Start-up reads the settings with the window disabled; a moment lets it finish.
    sleep 1
}
windows() {
    xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null |
        while read -r w; do xdotool getwindowname "$w"; done
}
# Exits through File > Exit: the program must end without a box in its way.
stop() {
    xdotool windowactivate --sync "$wid" key alt+f
    sleep 0.3
    xdotool key e
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program did not end; its windows: $(windows | tr '\n' '|')"
    fi
    wait "$pid" || fail "the program ended with status $?: $(cat "$scratch/program.log")"
    pid=""
}
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }

start
xdotool windowsize --sync "$wid" 1150 700
sleep 0.3
size=$(geometry)
# File > Options; "Load Public Folders" on its first tab is turned off (the public folders are
# then excluded), then OK. The sheet's controls lie where its layout in twips puts them.
xdotool windowactivate --sync "$wid" key alt+f
sleep 0.3
xdotool key o
sheet=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quorvel Options$' |
    grep -vx "$wid" | head -n1) || fail "no options sheet"
sleep 0.5
xdotool mousemove --window "$sheet" 348 81 click 1
sleep 0.3
xdotool mousemove --window "$sheet" 43 350 click 1
sleep 0.5
[ -z "$(windows | grep -x 'Quorvel Options')" ] || fail "the options sheet did not close"
stop
[ -f "$settings" ] || fail "no settings file at $settings"
option() { tr -d '\r' <"$settings" | grep -qx 'OLExcludedFolders=Public Folders'; }
option || fail "the option is not in $settings"

start
[ "$(geometry)" = "$size" ] || fail "the window came back at $(geometry), not $size: $(grep -A5 "^\[FVBMDIOLBill\]" "$settings" | tr -d "\r" | tr "\n" " ")"
stop
# Read back and written again at the second exit.
option || fail "the option was lost in $settings"

if [ "$row" = installed ]; then
    [ "$(snapshot)" = "$before" ] || fail "the program wrote under its install root:
$(diff <(echo "$before") <(snapshot))"
else
    [ ! -e "$home/config/quorvel" ] || fail "a portable copy wrote to $home/config/quorvel"
fi
echo "package-journey: $row: settings in $settings, window $size"
