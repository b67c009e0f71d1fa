#!/usr/bin/env bash
# The VNC display of scripts/run where there is no display (scripts/vnc-display): two copies of
# the program started on it each have a display of their own, reached through a socket of their
# own that each names with the viewer line and the SSH tunnel, and listen on no network port. The
# first keeps its socket in XDG_RUNTIME_DIR, the second, without one, in a temporary folder that
# every account may write, as /tmp.
# A viewer of the account that started them gets through to the screen; another account
# (nobody, when the journey runs as root) is refused at the VNC socket and at every socket of the
# X display, which also refuses a client of the same account without the display's key. Ended,
# they leave no listener and no folder behind.
#   vnc-journey.sh <vnc-display script> <program>
set -euo pipefail
display_script=$1 program=$2
command -v ss >/dev/null || { echo "vnc-journey: ss is missing (iproute2)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-vnc-journey.XXXXXX")
# Debian's own interpreter, and a copy of the client in the scratch folder, which another account
# may run too.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
cp "$(dirname "$0")/display-connect.py" "$scratch/"
chmod 644 "$scratch/display-connect.py"
connect() { "$python" "$scratch/display-connect.py" "$@"; }
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "vnc-journey: $*" >&2
    for log in "$scratch"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done
    exit 1
}
# Runs as another account, where the journey runs as root.
other=()
if [ "$(id -u)" -eq 0 ]; then
    other=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chmod 755 "$scratch"
fi
mkdir -m 700 "$scratch/runtime"
mkdir -m 1777 "$scratch/tmp"

# Starts a copy with no display, with the settings given; socket is the one it names for the
# viewer, xvnc its X server.
start() {
    local name=$1
    shift
    socket=""
    env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u XDG_RUNTIME_DIR HOME="$scratch" \
        XDG_CONFIG_HOME="$scratch/config" "$@" \
        "$display_script" "$program" >"$scratch/$name.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do
        socket=$(sed -n 's/^  On this machine: *vncviewer //p' "$scratch/$name.log")
        [ -n "$socket" ] && break
        kill -0 "${pids[-1]}" 2>/dev/null || fail "$name ended before it named its socket"
        sleep 0.1
    done
    [ -n "$socket" ] || fail "$name named no socket within 30 s"
    grep -q "ssh -L 5900:$socket " "$scratch/$name.log" || fail "$name names no tunnel"
    xvnc=$(pgrep -P "${pids[-1]}" -x Xvnc) || fail "$name has no Xvnc"
}
# The display's sockets: what its X server listens on, by ss.
listening_tcp() { ss -Hltnp | grep -F "pid=$1," || true; }
unix_sockets() { ss -Hxlp | grep -F "pid=$1," | awk '$2 == "LISTEN" { print $5 }'; }

check() {
    local name=$1 socket=$2 xvnc=$3 parent=$4 folder key x answer x_sockets
    folder=$(dirname "$socket")
    [ -S "$socket" ] || fail "$name: no socket at $socket"
    [ "$(stat -c '%a %u' "$socket")" = "600 $(id -u)" ] ||
        fail "$name: the socket is $(stat -c '%A %U' "$socket")"
    [ "$(stat -c '%a %u' "$folder")" = "700 $(id -u)" ] ||
        fail "$name: its folder is $(stat -c '%A %U' "$folder")"
    [ "$(dirname "$folder")" = "$parent" ] || fail "$name: the socket is not in $parent"
    [ -z "$(listening_tcp "$xvnc")" ] || fail "$name listens on a port: $(listening_tcp "$xvnc")"
    answer=$(connect rfb "$socket") || fail "$name: its own account's viewer: $answer"
    [[ $answer == "accepted RFB 003.008 1280x800" ]] || fail "$name: the viewer saw $answer"
    key=$(xauth -f "$folder/xauthority" list | awk 'NR == 1 { print $3 }')
    x_sockets=()
    while read -r x; do
        [ "$x" = "$socket" ] || x_sockets+=("$x")
    done < <(unix_sockets "$xvnc")
    [ ${#x_sockets[@]} -gt 0 ] || fail "$name: no X socket"
    for x in "${x_sockets[@]}"; do
        answer=$(connect x11 "$x" "$key") || fail "$name: X with the key, at $x: $answer"
        if answer=$(connect x11 "$x"); then
            fail "$name: X took a client without the key at $x"
        fi
        [[ $answer == refused:* ]] || fail "$name: X without the key, at $x: $answer"
    done
    [ ${#other[@]} -gt 0 ] || return 0
    if answer=$("${other[@]}" "$python" "$scratch/display-connect.py" rfb "$socket"); then
        fail "$name: another account's viewer got in: $answer"
    fi
    [[ $answer == refused:* ]] || fail "$name: another account's viewer: $answer"
    for x in "${x_sockets[@]}"; do
        if answer=$("${other[@]}" "$python" "$scratch/display-connect.py" x11 "$x"); then
            fail "$name: another account got onto X at $x"
        fi
        [[ $answer == refused:* ]] || fail "$name: another account at X $x: $answer"
    done
}

start first XDG_RUNTIME_DIR="$scratch/runtime"
first=$socket first_xvnc=$xvnc
start second TMPDIR="$scratch/tmp"
second=$socket second_xvnc=$xvnc
check first "$first" "$first_xvnc" "$scratch/runtime"
check second "$second" "$second_xvnc" "$scratch/tmp"
# Both programs are still up on their displays.
for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null || fail "a copy ended early"; done

for p in "${pids[@]}"; do kill "$p"; done
for p in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$p" 2>/dev/null && fail "a copy did not end within 10 s of being asked"
    wait "$p" 2>/dev/null || true
done
pids=()
for xvnc in "$first_xvnc" "$second_xvnc"; do
    ! kill -0 "$xvnc" 2>/dev/null || fail "an X server outlived its copy"
done
for socket in "$first" "$second"; do
    [ ! -e "$(dirname "$socket")" ] || fail "$(dirname "$socket") is left behind"
done
echo "vnc-journey: $first and $second, each for $(id -un) alone${other:+, refused to nobody}"
