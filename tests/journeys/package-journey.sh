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
# used. "root-home" starts the installed program by root with HOME in a user's folder, as
# sudo -E does, taking turns with the user, in a mount namespace of its own whose /root (root's
# home in the account database) is a scratch folder. The user's HOME holds what another account
# may put there to reach root: a browser of its own for HTML (a desktop entry and mimeapps.list),
# Qt's, GTK's and fontconfig's settings, and links out of it (its settings folder, its documents,
# and the PDF file the print dialog proposes there). The user prints first, which names that
# file. Root then says once that it keeps to its own home; its Help shows the guide in a window
# of its own and starts nothing; its print and file dialogs write in root's home; and it reads
# none of the user's settings (strace) and changes nothing under the user's HOME or where its
# links lead. The user's next start keeps its own settings and brings no box.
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
# With `tracer` set, the program runs under it (strace), and pid is the program's own.
tracer=()
traced() { pid=$(pgrep -P "$child" -x quorvel) && [ -n "$pid" ]; }
start() {
    local expected=${1:-}
    "${as_user[@]}" "${tracer[@]}" env "${unset_env[@]}" HOME="$home" \
        XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" "$program" \
        >>"$scratch/program.log" 2>&1 &
    child=$!
    pid=$child
    [ ${#tracer[@]} -eq 0 ] || wait_for "the program did not start under ${tracer[0]}" traced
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
unset_env=()

if [ "$row" = root-home ]; then
    # As sudo -E leaves it: the user's HOME, and the caches and data in it.
    unset_env=(-u XDG_CACHE_HOME -u XDG_DATA_HOME)
    user=("${as_user[@]}")
    # Root's home as the account database names it, a scratch folder in this namespace.
    roots=$(getent passwd 0 | cut -d: -f6)
    mkdir -m 700 "$scratch/roots-home"
    mount --bind "$scratch/roots-home" "$roots"
    roots_settings=$roots/.config/quorvel/quorvel.ini
    elsewhere=$scratch/elsewhere
    mkdir -p "$home/config/gtk-3.0" "$home/config/fontconfig" "$home/.config" \
        "$home/.local/share/applications" "$elsewhere/settings" "$elsewhere/documents"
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
    # Qt's settings (the file dialog's history), GTK's, fontconfig's.
    printf '[FileDialog]\nhistory=%s\n' "$elsewhere" >"$home/config/QtProject.conf"
    printf '[Settings]\ngtk-theme-name=Adwaita\n' >"$home/config/gtk-3.0/settings.ini"
    printf '<fontconfig><dir>%s</dir></fontconfig>\n' "$elsewhere" |
        tee "$home/config/fontconfig/fonts.conf" >"$home/.fonts.conf"
    planted=("$home/.local/share/applications/probe.desktop" "$home/config/mimeapps.list"
        "$home/.config/mimeapps.list" "$home/config/QtProject.conf"
        "$home/config/gtk-3.0/settings.ini" "$home/config/fontconfig/fonts.conf"
        "$home/.fonts.conf")
    # Links out of the HOME: the settings folder and the documents.
    ln -s "$elsewhere/settings" "$home/config/quorvel"
    ln -s "$elsewhere/documents" "$home/Documents"
    chown -R -h 65534:65534 "$home" "$elsewhere"
    settings=$home/config/quorvel/quorvel.ini
    # What under the user's HOME, or where its links lead, is not the user's; and all of it, to
    # see that root's runs change nothing there.
    foreign() { find "$home" "$elsewhere" ! -user 65534 -printf '%P (%u)\n'; }
    never_foreign() { [ -z "$(foreign)" ] || fail "root left in the user's HOME: $(foreign | tr '\n' ' ')"; }
    users_files() { find "$home" "$elsewhere" -printf '%p %s %T@ %u %m %l\n' | sort; }
    # The preview lies in the main window, which names it; its File menu is the one Alt+F opens.
    titled() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }
    active_dialog() {
        found=$(xdotool getactivewindow 2>/dev/null) && [ "$found" != "$wid" ] && is_dialog "$found"
    }
    open_preview() {
        wait_for "the main window did not come to the front" activate
        xdotool key alt+p
        wait_for "the Print menu did not open" menu_shown
        xdotool key p
        wait_for "no preview" titled 'Quorvel - [Viewer]'
    }
    # As open_file_menu, for the preview's File menu; then the keys given.
    preview_menu() {
        local end=$((SECONDS + deadline)) try
        until menu_shown; do
            [ "$SECONDS" -lt "$end" ] || fail "the preview's File menu did not open"
            wait_for "the main window did not come to the front" activate
            xdotool mousemove 0 0 key alt+f
            for try in $(seq 20); do
                menu_shown && break
                sleep 0.1
            done
        done
        xdotool key "$@"
    }
    # Its last entry goes back to the explorer.
    close_preview() {
        preview_menu Up Return
        wait_for "the preview did not close" titled Quorvel
    }
    # The print dialog, named Print, prints to the file it proposes.
    print_to_proposed() {
        preview_menu p
        wait_for "no print dialog" find_named Print
        local dialog=$found
        wait_for "the print dialog did not come to the front" is_active "$dialog"
        # A key that comes before the dialog gave its button the focus goes nowhere: once more
        # after a while.
        local end=$((SECONDS + deadline)) try
        until is_gone "$dialog"; do
            [ "$SECONDS" -lt "$end" ] || fail "the print dialog did not close"
            is_active "$dialog" && xdotool key Return
            for try in $(seq 30); do
                is_gone "$dialog" && break
                sleep 0.1
            done
        done
    }
    # The user prints first: the file lands in the documents the link leads to.
    start
    open_preview
    print_to_proposed
    close_preview
    stop
    pdf=$(cd "$elsewhere/documents" && ls -- *.pdf) || fail "the user's print made no PDF"
    # The name proposed there now leads to a file of another's choosing.
    rm "$elsewhere/documents/$pdf"
    ln -s "$scratch/chosen.pdf" "$elsewhere/documents/$pdf"
    chown -h 65534:65534 "$elsewhere/documents/$pdf"
    ! option || fail "the option is set before root's run"
    before=$(users_files)

    # Root, traced, on a desktop whose theme Qt would take from the user's files: told once
    # where it keeps its files; Help, print and a file dialog.
    as_user=() tracer=(strace -f -qq -e trace=%file -o "$scratch/trace")
    unset_env+=(XDG_CURRENT_DESKTOP=GNOME)
    start notice
    xdotool key alt+h
    wait_for "the Help menu did not open" menu_shown
    xdotool key h
    wait_for "no window with the help" find_named 'Quorvel Help'
    help=$found
    wait_for "the help did not come to the front" is_active "$help"
    shot help
    xdotool key Escape
    wait_for "the help did not close" is_gone "$help"
    [ ! -e "$scratch/probe-ran" ] || fail "Help ran the user's browser as $(cat "$scratch/probe-ran")"
    open_preview
    print_to_proposed
    wait_for "root's print did not go to $roots/$pdf: $(ls -A "$roots")" test -f "$roots/$pdf"
    [ ! -e "$scratch/chosen.pdf" ] || fail "root's print made $scratch/chosen.pdf through the user's link"
    # The preview's File > Open: a file dialog, which keeps its history in Qt's settings.
    preview_menu o
    wait_for "no file dialog" active_dialog
    file_dialog=$found
    shot file-dialog
    xdotool key Escape
    wait_for "the file dialog did not close" is_gone "$file_dialog"
    close_preview
    exclude_public_folders
    stop
    tracer=()
    [ -f "$roots/.config/QtProject.conf" ] || fail "Qt's settings of root's run are not in $roots/.config"
    grep -q '^OLExcludedFolders=Public Folders' "$roots_settings" ||
        fail "root's option is not in $roots_settings"
    # Opened, and not refused: read.
    for file in "${planted[@]}"; do
        ! grep -E '(open|openat|creat)\(' "$scratch/trace" | grep -F "\"$file\"" |
            grep -v ' = -1 ' >"$scratch/read" ||
            fail "root read $file: $(head -n 3 "$scratch/read")"
    done
    [ "$(users_files)" = "$before" ] || fail "root changed the user's files:
$(diff <(echo "$before") <(users_files))"
    never_foreign

    # Root again: nothing more to tell. Then the user, whose settings are its own as they were.
    start
    stop
    [ "$(users_files)" = "$before" ] || fail "root's second run changed the user's files"
    as_user=("${user[@]}")
    start
    stop
    option && fail "root's option reached the user's settings"
    never_foreign
    [ "$(snapshot)" = "$before_install" ] || fail "the program wrote under its install root:
$(diff <(echo "$before_install") <(snapshot))"
    echo "package-journey: $row: root's settings in $roots_settings, the user's in $settings untouched"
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
