#!/usr/bin/env bash
# The Debian package as a user meets it, on the display run-journeys.sh starts:
#   package-journey.sh build <build folder> <package folder>   makes the package (cpack)
#   package-journey.sh installed <package folder>              the program of the package
#   package-journey.sh root <package folder>                   the same, run by root
#   package-journey.sh portable <package folder>               a portable copy of it
#   package-journey.sh readonly <package folder>               one whose settings are read-only
#   package-journey.sh portable-root <package folder>          a portable copy run by root
#   package-journey.sh readonly-kept <package folder>          read-only, with settings kept
#   package-journey.sh root-home <package folder>              root with a user's HOME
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
# "portable-root" runs the portable copy (laid out as the package lays it out) as root: its
# settings file is used all the same. "readonly-kept" is "readonly" where the XDG folder already
# holds settings of the user's own: the box says so, and those settings (the window's size) are
# used. "root-home" starts the installed program by root with the environment of a user, as
# sudo -E leaves it (HOME, XDG folders, a session bus in the user's runtime folder), taking turns
# with the user, in a mount namespace of its own whose /root (root's home in the account
# database) is a scratch folder. The user's HOME holds what the libraries under the program
# would take: a browser of its own for HTML (a desktop entry and mimeapps.list), Qt's, GTK's and
# fontconfig's settings, X resources, compose keys, a cursor theme, the print system's settings
# naming a print server of the user's on the loopback, and a link out of it. Root does not start:
# it says why and how to run it, on standard error and in a box where its X authority is its
# own, and ends with a non-zero status, having opened none of the user's files, connected to
# neither the print server nor the bus and started no program (strace), and changed nothing of
# the user's. Root with its own home (sudo -i) starts, and shows Help in a window of its own,
# starting nothing. The user's next start keeps its own settings and brings no box.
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

# A screenshot of the step, named $1, where a folder for them is named and scrot is there.
shot() {
    if [ -n "${QUORVEL_JOURNEY_SHOTS:-}" ] && command -v scrot >/dev/null; then
        mkdir -p "$QUORVEL_JOURNEY_SHOTS/Package"
        scrot -o "$QUORVEL_JOURNEY_SHOTS/Package/$row-$1.png" 2>/dev/null || true
    fi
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
pid="" child=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$child" ] && kill "$child" 2>/dev/null
    [ -n "${listener:-}" ] && kill "$listener" 2>/dev/null
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"
home=$scratch/home
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ] && [ "$row" != root ] && [ "$row" != portable-root ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chown -R 65534:65534 "$home"
fi
# Root with a user's HOME needs a user other than root to hand it, and a /root of its own, which
# a mount namespace gives it.
if [ "$row" = root-home ] && [ "$(id -u)" -ne 0 ]; then
    echo "package-journey: root-home: skipped, it needs root"
    exit 0
fi
if [ "$row" = root-home ] && [ -z "${QUORVEL_JOURNEY_OWN_ROOT:-}" ]; then
    if ! unshare --mount true 2>/dev/null; then
        echo "package-journey: root-home: skipped, it needs a mount namespace (unshare --mount)"
        exit 0
    fi
    exec unshare --mount env QUORVEL_JOURNEY_OWN_ROOT=1 "$0" "$@"
fi

dpkg -x "$deb" "$scratch/root"
entry=$scratch/root/usr/share/applications/quorvel.desktop
[ -z "$(desktop-file-validate "$entry" 2>&1)" ] || fail "$(desktop-file-validate "$entry" 2>&1)"
if [ "$row" = installed ] || [ "$row" = root ] || [ "$row" = root-home ]; then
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
before_install=$before

# Every step waits for the state it needs, never for a fixed time; a busy machine may take long
# to reach a state, so the deadline is generous, and only a state that never comes costs it.
deadline=${QUORVEL_JOURNEY_DEADLINE:-120}
# Runs the command until it succeeds; at the deadline fails the journey with the message, the
# windows shown then and the end of the program's output.
wait_for() {
    local what=$1 end=$((SECONDS + deadline))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] ||
            fail "$what; windows: $(windows | tr '\n' '|') $(tail -n 20 "$scratch/program.log")"
        sleep 0.1
    done
}
# The program's windows on the screen (mapped), menus included; with $1 those whose name matches
# it too (xdotool takes a window that meets any one condition unless told --all).
shown() {
    if [ $# -gt 0 ]; then
        xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true
    else
        xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true
    fi
}
# Tests on captured output: a reader that stops early would fail its writer under pipefail.
# A menu is a window of its own that the window manager leaves alone (override-redirect); Qt
# names its type only for the first one it makes. A tooltip is one too: the pointer keeps off
# the program's window while a menu is awaited.
is_menu() { [[ $(xwininfo -id "$1" 2>/dev/null) == *"Override Redirect State: yes"* ]]; }
is_dialog() { [[ $(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null) == *_DIALOG* ]]; }
# The shown windows named exactly $1 that are neither menus nor the main window, into `found`
# (the first of them) and `count`.
find_named() {
    local w
    found="" count=0
    for w in $(shown "^$1\$"); do
        [ "$w" != "${wid:-none}" ] && ! is_menu "$w" || continue
        [ -n "$found" ] || found=$w
        count=$((count + 1))
    done
    [ -n "$found" ]
}
# The main window: named, shown, neither a menu nor a box.
find_main() {
    local w
    for w in $(shown '^Quorvel$'); do
        is_menu "$w" || is_dialog "$w" || { found=$w && return 0; }
    done
    return 1
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
is_gone() { [[ $'\n'$(shown)$'\n' != *$'\n'"$1"$'\n'* ]]; }
menu_closed() { ! menu_shown; }
menu_shown() {
    local w
    for w in $(shown); do is_menu "$w" && return 0; done
    return 1
}
# Brings the main window to the front, asking the window manager again until it is there.
activate() {
    is_active "$wid" && return 0
    xdotool windowactivate "$wid" 2>/dev/null || true
    return 1
}
# Opens the File menu of the main window. The window takes no key while start-up or a command
# holds it disabled, so the keys go again when no menu came after a while (with the menu open
# they open it anew).
open_file_menu() {
    local end=$((SECONDS + deadline)) try
    while [ "$SECONDS" -lt "$end" ]; do
        wait_for "the main window did not come to the front" activate
        xdotool mousemove 0 0
        wait_for "a popup did not close" menu_closed
        xdotool key alt+f
        for try in $(seq 20); do
            menu_shown && return 0
            sleep 0.1
        done
    done
    fail "the File menu did not open; windows: $(windows | tr '\n' '|')"
}
# Starts the program and waits until its window is shown, named, in front and takes the
# keyboard (start-up has ended: its File menu opens); wid is the window. With "notice", a box
# must come up over the window at start, and is closed with its OK button; without, none may.
# The program's HOME and XDG folders are those home_env names.
start() {
    local expected=${1:-}
    "${as_user[@]}" env "${home_env[@]}" "$program" >>"$scratch/program.log" 2>&1 &
    child=$!
    pid=$child
    wid=""
    wait_for "no window" find_main
    wid=$found
    if [ "$expected" = notice ]; then
        wait_for "no box at start" find_named Quorvel
        local box=$found
        wait_for "the box at start did not come to the front" is_active "$box"
        shot notice
        xdotool key Return
        wait_for "the box at start did not close" is_gone "$box"
    fi
    open_file_menu
    xdotool key Escape
    wait_for "the File menu did not close" menu_closed
    ! find_named Quorvel || fail "a box at start: $(windows | tr '\n' '|')"
}
windows() {
    shown | while read -r w; do xdotool getwindowname "$w" 2>/dev/null; done
}
is_ended() { ! kill -0 "$pid" 2>/dev/null; }
# Exits through File > Exit: the program must end without a box in its way.
stop() {
    open_file_menu
    xdotool key e
    local end=$((SECONDS + deadline))
    until is_ended; do
        [ "$SECONDS" -lt "$end" ] ||
            fail "the program did not end; its windows: $(windows | tr '\n' '|')"
        sleep 0.1
    done
    wait "$child" || fail "the program ended with status $?: $(cat "$scratch/program.log")"
    pid="" child=""
}
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
# File > Options; "Load Public Folders" on its first tab is turned off (the public folders are
# then excluded), then OK. The sheet's controls lie where its layout in twips puts them; the
# clicks reach it in order once it is in front.
exclude_public_folders() {
    open_file_menu
    xdotool key o
    wait_for "no options sheet" find_named 'Quorvel Options'
    local sheet=$found
    wait_for "the options sheet did not come to the front" is_active "$sheet"
    xdotool mousemove --window "$sheet" 348 81 click 1
    xdotool mousemove --window "$sheet" 43 350 click 1
    wait_for "the options sheet did not close" is_gone "$sheet"
}
# The settings file's lines, read whole before they are looked at: grep -q stops reading at the
# first match, and under pipefail the writer it leaves would fail the test.
lines() { tr -d '\r' <"$1"; }
option() { [[ $'\n'$(lines "$settings")$'\n' == *$'\nOLExcludedFolders=Public Folders\n'* ]]; }
users_env=(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime")
home_env=("${users_env[@]}")

if [ "$row" = root-home ]; then
    user=("${as_user[@]}")
    nobody=$(getent passwd 65534 | cut -d: -f1)
    # Root's home as the account database names it, a scratch folder in this namespace.
    roots=$(getent passwd 0 | cut -d: -f6)
    mkdir -m 700 "$scratch/roots-home"
    mount --bind "$scratch/roots-home" "$roots"
    roots_settings=$roots/.config/quorvel/quorvel.ini
    elsewhere=$scratch/elsewhere
    mkdir -p "$home/config/gtk-3.0" "$home/config/fontconfig" "$home/.config" \
        "$home/.local/share/applications" "$home/.cups" "$home/.icons/default" \
        "$elsewhere/settings"
    # A browser of the user's for HTML, and the user's choice of it.
    cat >"$home/.local/share/applications/probe.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Probe
Exec=/bin/sh -c "id -u >$scratch/probe-ran" %u
Categories=Network;WebBrowser;
MimeType=text/html;x-scheme-handler/http;
EOF
    for list in "$home/config/mimeapps.list" "$home/.config/mimeapps.list"; do
        printf '[Default Applications]\ntext/html=probe.desktop\nx-scheme-handler/http=probe.desktop\n' >"$list"
    done
    # Qt's settings (the file dialog's history), GTK's, fontconfig's, the X resources, compose
    # keys and cursors, and the print system's, whose server is a listener of the user's.
    printf '[FileDialog]\nhistory=%s\n' "$elsewhere" >"$home/config/QtProject.conf"
    printf '[Settings]\ngtk-theme-name=Adwaita\n' >"$home/config/gtk-3.0/settings.ini"
    printf '<fontconfig><dir>%s</dir></fontconfig>\n' "$elsewhere" |
        tee "$home/config/fontconfig/fonts.conf" >"$home/.fonts.conf"
    printf 'Xft.dpi: 144\n' >"$home/.Xdefaults"
    printf 'include "%%L"\n' >"$home/.XCompose"
    printf '[Icon Theme]\nInherits=Adwaita\n' >"$home/.icons/default/index.theme"
    printf 'Default users-printer\n' >"$home/.cups/lpoptions"
    # The user's X authority, as the desktop names it in XAUTHORITY (no cookie: Xvfb asks none).
    : >"$home/.Xauthority"
    # The user's settings lie elsewhere, through a link.
    ln -s "$elsewhere/settings" "$home/config/quorvel"
    chown -R -h 65534:65534 "$home" "$elsewhere"
    settings=$home/config/quorvel/quorvel.ini
    # The user's print server on the loopback and session bus in its runtime folder: listeners
    # of the user's that write down each connection.
    mkdir "$scratch/listener"
    chown 65534:65534 "$scratch/listener"
    bus=$home/runtime/bus
    "${user[@]}" python3 - "$scratch/listener" "$bus" <<'PY' &
import os, select, socket, sys
folder, bus = sys.argv[1:3]
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen()
session = socket.socket(socket.AF_UNIX)
session.bind(bus)
session.listen()
with open(folder + "/port.new", "w") as port:
    port.write(str(server.getsockname()[1]))
os.rename(folder + "/port.new", folder + "/port")
while True:
    for ready in select.select([server, session], [], [])[0]:
        connection = ready.accept()[0]
        with open(folder + "/connections", "a") as log:
            log.write(("the print server" if ready is server else "the session bus") + "\n")
        connection.close()
PY
    listener=$!
    wait_for "the user's listeners did not start" test -s "$scratch/listener/port"
    printf 'ServerName 127.0.0.1:%s\n' "$(cat "$scratch/listener/port")" >"$home/.cups/client.conf"
    chown 65534:65534 "$home/.cups/client.conf"
    # What under the user's HOME, or where its links lead, is not the user's; and all of it, to
    # see that root's runs change nothing there.
    foreign() { find "$home" "$elsewhere" ! -user 65534 -printf '%P (%u)\n'; }
    never_foreign() { [ -z "$(foreign)" ] || fail "root left in the user's HOME: $(foreign | tr '\n' ' ')"; }
    users_files() { find "$home" "$elsewhere" -printf '%p %s %T@ %u %m %l\n' | sort; }
    # The user's own run reaches both, which shows that they are found.
    start
    stop
    ! option || fail "the option is set before root's run"
    for reached in "the print server" "the session bus"; do
        grep -qx "$reached" "$scratch/listener/connections" ||
            fail "the user's run did not reach $reached"
    done
    rm "$scratch/listener/connections"
    before=$(users_files)

    # Root with the user's environment, as sudo -E leaves it, traced: it does not start, and says
    # why on standard error, and in a box where its X authority is its own ($1 "box"); the rest
    # is the environment. It opens nothing of the user's, connects to nothing and starts nothing.
    # The program runs under strace, its parent, which pid must not name.
    traced() { pid=$(pgrep -P "$child" -x quorvel) && [ -n "$pid" ]; }
    refused() {
        local expected=$1 status=0 line
        shift
        env -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" XDG_CONFIG_HOME="$home/config" \
            XDG_RUNTIME_DIR="$home/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" \
            XDG_CURRENT_DESKTOP=GNOME "$@" \
            strace -f -qq -e trace=%file,%network,%process -o "$scratch/trace" "$program" \
            >"$scratch/refused.out" 2>"$scratch/refused.err" &
        child=$!
        if [ "$expected" = box ]; then
            wait_for "root's run did not start under strace" traced
            wid=""
            wait_for "no box: $(cat "$scratch/refused.err")" find_named Quorvel
            local box=$found
            is_dialog "$box" || fail "the box is no dialog"
            wait_for "the box did not come to the front" is_active "$box"
            shot refused
            xdotool key Return
            wait_for "the box did not close" is_gone "$box"
        fi
        wait "$child" || status=$?
        pid="" child=""
        [ "$status" -ne 0 ] || fail "root's run ended with status 0: $(cat "$scratch/refused.err")"
        [ ! -s "$scratch/refused.out" ] || fail "root's run wrote: $(cat "$scratch/refused.out")"
        told=$(cat "$scratch/refused.err")
        for line in "Quorvel does not start: it runs as root" \
            "  HOME is $home, a folder of $nobody." \
            "  DBUS_SESSION_BUS_ADDRESS is unix:path=$bus, and $home is a folder of $nobody." \
            "sudo -i, or su -"; do
            [[ $told == *"$line"* ]] || fail "root was not told \"$line\": $told"
        done
        # Each call that names a path of the user's, each connection but to the display (and
        # the C library's name service), each program started.
        if grep -F -e "\"$home" -e "\"$elsewhere" "$scratch/trace" >"$scratch/found"; then
            fail "root's run named the user's files: $(head -n 3 "$scratch/found")"
        fi
        if grep -E 'connect\(' "$scratch/trace" | grep -v -e '/tmp/.X11-unix/X' -e '/nscd/socket' \
            >"$scratch/found"; then
            fail "root's run connected: $(head -n 3 "$scratch/found")"
        fi
        [ "$(grep -c 'execve(' "$scratch/trace")" -eq 1 ] ||
            fail "root's run started a program: $(grep 'execve(' "$scratch/trace" | tail -n +2)"
        [ ! -s "$scratch/listener/connections" ] ||
            fail "root's run reached $(sort -u "$scratch/listener/connections" | tr '\n' ' ')"
        [ "$(users_files)" = "$before" ] || fail "root changed the user's files:
$(diff <(echo "$before") <(users_files))"
        never_foreign
    }
    # With an X authority of root's own, a box on the display; with the user's, standard error
    # alone, and no connection to the display at all.
    : >"$roots/.Xauthority"
    refused box XAUTHORITY="$roots/.Xauthority"
    refused none XAUTHORITY="$home/.Xauthority"
    [[ $told == *"  XAUTHORITY is $home/.Xauthority, and $home is a folder of $nobody."*"(xhost +si:localuser:root)"* ]] ||
        fail "root was not told of the user's X authority and the way past it: $told"
    if grep -q 'X11-unix' "$scratch/trace"; then
        fail "root reached the display with the user's X authority"
    fi

    # Root with its own home, as sudo -i leaves it: it starts, and shows Help in a window of its
    # own, starting no program, not even a browser its own settings name.
    mkdir -m 700 "$roots/runtime"
    mkdir -p "$roots/.local/share/applications" "$roots/.config"
    cp "$home/.local/share/applications/probe.desktop" "$roots/.local/share/applications/"
    cp "$home/.config/mimeapps.list" "$roots/.config/"
    as_user=() home_env=(HOME="$roots" XDG_CONFIG_HOME="$roots/.config"
        XDG_RUNTIME_DIR="$roots/runtime")
    start
    xdotool key alt+h
    wait_for "the Help menu did not open" menu_shown
    xdotool key h
    wait_for "no window with the help" find_named 'Quorvel Help'
    help=$found
    wait_for "the help did not come to the front" is_active "$help"
    shot help
    xdotool key Escape
    wait_for "the help did not close" is_gone "$help"
    [ ! -e "$scratch/probe-ran" ] || fail "Help ran a browser as $(cat "$scratch/probe-ran")"
    exclude_public_folders
    stop
    grep -q '^OLExcludedFolders=Public Folders' "$roots_settings" ||
        fail "root's option is not in $roots_settings"

    # The user's settings are its own as they were.
    as_user=("${user[@]}") home_env=("${users_env[@]}")
    start
    stop
    option && fail "root's option reached the user's settings"
    never_foreign
    [ "$(snapshot)" = "$before_install" ] || fail "the program wrote under its install root:
$(diff <(echo "$before_install") <(snapshot))"
    echo "package-journey: $row: root refused the user's environment, and kept to $roots_settings with its own"
    exit 0
fi

start
# The settings of a portable copy are its own until they are made read-only.
if [ "$row" = readonly ] || [ "$row" = readonly-kept ]; then
    if [ "$row" = readonly-kept ]; then
        # The XDG folder holds settings of the user's own already (a copy of these, at a size
        # of their own); the copy's own go on at another size.
        xdotool windowsize --sync "$wid" 1000 650
        kept=$(geometry)
        stop
        mkdir -p "$home/config/quorvel"
        cp "$settings" "$home/config/quorvel/quorvel.ini"
        [ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$home/config"
        start
        xdotool windowsize --sync "$wid" 900 600
    fi
    stop
    chmod a-w "$settings"
    portable_settings=$settings
    settings=$home/config/quorvel/quorvel.ini
    before=$(snapshot)
    start notice
    if [ "$row" = readonly-kept ]; then
        [ "$(geometry)" = "$kept" ] || fail "the window came at $(geometry), not at $kept as the settings in the XDG folder have it"
    fi
fi
# Sized as the user drags it; --sync returns once the window has its new size.
xdotool windowsize --sync "$wid" 1150 700
size=$(geometry)
exclude_public_folders
stop
[ -f "$settings" ] || fail "no settings file at $settings"
option || fail "the option is not in $settings"

start
[ "$(geometry)" = "$size" ] || fail "the window came back at $(geometry), not $size: $(grep -A5 "^\[FVBMDIOLBill\]" "$settings" | tr -d "\r" | tr "\n" " ")"
stop
# Read back and written again at the second exit.
option || fail "the option was lost in $settings"

if [ "$row" = portable ] || [ "$row" = portable-root ]; then
    [ ! -e "$home/config/quorvel" ] || fail "a portable copy wrote to $home/config/quorvel"
else
    [ "$(snapshot)" = "$before" ] || fail "the program wrote under its install root:
$(diff <(echo "$before") <(snapshot))"
fi
# What the read-only settings file named beside the program now names the user's folder; the
# record of which file the user was told of names that file as it is.
if [[ $row == readonly* ]] &&
    [[ $(lines "$settings" | grep -v '^ToldOf=') == *"=$(dirname "$portable_settings")/"* ]]; then
    fail "the user's settings name files beside the program: $(grep "$(dirname "$portable_settings")/" "$settings")"
fi
echo "package-journey: $row: settings in $settings, window $size"
