#!/usr/bin/env bash
# The Debian package as a user meets it, on the display run-journeys.sh starts:
#   package-journey.sh build <build folder> <package folder>   makes the package (cpack)
#   package-journey.sh installed <package folder>              the program of the package
#   package-journey.sh root <package folder>                   the same, run by root
#   package-journey.sh portable <package folder>               a portable copy of it
#   package-journey.sh readonly <package folder>               one whose settings are read-only
# "installed" unpacks the package into a scratch root (dpkg -x, no change to the machine), makes
# that root read-only and starts its program with HOME and XDG_CONFIG_HOME in a scratch folder:
# it changes an option and the window's size and exits, which must bring no box; started again
# it has both, its settings file lies in the XDG folder, and nothing under the root changed.
# "root" does the same as root, to whom the root is writable all the same. "portable" does it
# with the program in a folder of its own that the user may write, made portable by a settings
# file put beside it: that file is used, and the XDG folder stays empty. "readonly" runs such a
# copy once, makes its settings file read-only and starts it again: the program says once, in a
# box at start, that the settings now go to the XDG folder, exits with no box, keeps what it had,
# and changes nothing beside itself. Run as root, the programs other than root's run as nobody,
# since permissions do not bind root.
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
if [ "$(id -u)" -eq 0 ] && [ "$row" != root ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chown -R 65534:65534 "$home"
fi

dpkg -x "$deb" "$scratch/root"
entry=$scratch/root/usr/share/applications/quorvel.desktop
[ -z "$(desktop-file-validate "$entry" 2>&1)" ] || fail "$(desktop-file-validate "$entry" 2>&1)"
if [ "$row" = installed ] || [ "$row" = root ]; then
    program=$scratch/root/usr/bin/quorvel
    settings=$home/config/quorvel/quorvel.ini
    chmod -R a-w "$scratch/root"
    install_root=$scratch/root
else
    cp -a "$scratch/root/usr" "$scratch/portable"
    program=$scratch/portable/bin/quorvel
    settings=$scratch/portable/bin/quorvel.ini
    # What makes the copy portable: a settings file of the user's beside the program.
    touch "$settings"
    if [ ${#as_user[@]} -gt 0 ]; then
        chown -R 65534:65534 "$scratch/portable"
    fi
    install_root=$scratch/portable
fi
# Every file of the program's folders, with its size and time, to see that none changed.
snapshot() { find "$install_root" -printf '%P %s %T@ %m\n' | sort; }
before=$(snapshot)

# Starts the program and waits for its window; wid is the window. With "notice", a box must
# come up over the window at start, and is closed with its OK button.
start() {
    local expected=${1:-}
    "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home/runtime" "$program" >>"$scratch/program.log" 2>&1 &
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quorvel$' >/dev/null ||
        fail "no window: $(cat "$scratch/program.log")"
    # Start-up reads the settings with the window disabled; a moment lets it finish.
    sleep 1
    local shown
    shown=$(xdotool search --onlyvisible --pid "$pid" --name '^Quorvel$' | wc -l)
    if [ "$expected" = notice ]; then
        [ "$shown" -eq 2 ] || fail "no box at start, but $shown window(s): $(windows | tr '\n' '|')"
        xdotool key Return
        for _ in $(seq 50); do
            [ "$(xdotool search --onlyvisible --pid "$pid" --name '^Quorvel$' | wc -l)" -eq 1 ] &&
                break
            sleep 0.1
        done
    fi
    shown=$(xdotool search --onlyvisible --pid "$pid" --name '^Quorvel$' | wc -l)
    [ "$shown" -eq 1 ] || fail "a box at start: $(windows | tr '\n' '|')"
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Quorvel$')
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
# The settings of a portable copy are its own until they are made read-only.
if [ "$row" = readonly ]; then
    stop
    chmod a-w "$settings"
    portable_settings=$settings
    settings=$home/config/quorvel/quorvel.ini
    before=$(snapshot)
    start notice
fi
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

if [ "$row" = portable ]; then
    [ ! -e "$home/config/quorvel" ] || fail "a portable copy wrote to $home/config/quorvel"
else
    [ "$(snapshot)" = "$before" ] || fail "the program wrote under its install root:
$(diff <(echo "$before") <(snapshot))"
fi
# What the read-only settings file named beside the program now names the user's folder.
if [ "$row" = readonly ] && tr -d '\r' <"$settings" | grep -q "=$(dirname "$portable_settings")/"; then
    fail "the user's settings name files beside the program: $(grep "$(dirname "$portable_settings")/" "$settings")"
fi
echo "package-journey: $row: settings in $settings, window $size"
