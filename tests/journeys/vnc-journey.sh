#!/usr/bin/env bash
# The VNC display of scripts/run where there is no display (scripts/vnc-display): two copies of
# the program started on it each have a display of their own, reached through a socket of their
# own that each names with the viewer line and the SSH tunnel, and listen on no network port. The
# first keeps its socket in XDG_RUNTIME_DIR, the second, without one, in a temporary folder that
# every account may write, as /tmp.
# A viewer of the account that started them gets through to the screen; another account
# (nobody, when the journey runs as root) is refused at the VNC socket and at every socket of the
# X display, which also refuses a client of the same account without the display's key. Ended,
# they leave no listener and no folder behind. The tunnel each names for another machine ends
# there in a socket of the viewer's own, in a folder of its own, and in no port, as ssh itself
# reads the line (ssh -G). Where the journey runs as root, a TMPDIR of another account's, and a
# folder of another account's at the name the script chose, are refused, and left as they were.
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
    check_tunnel "$name" "$socket"
    xvnc=$(pgrep -P "${pids[-1]}" -x Xvnc) || fail "$name has no Xvnc"
}
# The lines for another machine: a folder of the viewer's own (mode 0700), ssh forwarding a socket
# in it to the display's socket, as ssh reads its arguments, with its own end for its user alone
# (its mask 0177) and replaced when left from an earlier tunnel; the viewer named that socket.
check_tunnel() {
    local name=$1 socket=$2 lines viewer_home
    viewer_home=$scratch/viewer
    lines=$("$python" - "$scratch/$name.log" "$viewer_home" <<'PY'
import shlex, sys
text = open(sys.argv[1]).read().splitlines()
home = sys.argv[2]
start = next(i for i, line in enumerate(text) if "From another one:" in line)
mkdir = shlex.split(text[start].split("From another one:", 1)[1])
ssh = shlex.split(text[start + 1])
viewer = text[start + 2].split("then, there,", 1)[1].split()
expand = lambda word: home + word[1:] if word.startswith("~/") else word
print(" ".join(map(shlex.quote, map(expand, mkdir))))
print(" ".join(map(shlex.quote, map(expand, ssh))))
print(" ".join(map(shlex.quote, map(expand, viewer))))
PY
) || fail "$name names no tunnel: $(cat "$scratch/$name.log")"
    local mkdir_line ssh_line viewer_line
    { read -r mkdir_line; read -r ssh_line; read -r viewer_line; } <<<"$lines"
    [[ $mkdir_line == "mkdir -p -m 700 $viewer_home/.cache/quorvel-vnc" ]] ||
        fail "$name: the viewer's folder is made by: $mkdir_line"
    [[ $ssh_line == ssh\ * ]] || fail "$name: the tunnel is: $ssh_line"
    local read_by_ssh forward
    read_by_ssh=$(eval "ssh -G ${ssh_line#ssh }") || fail "$name: ssh does not read $ssh_line"
    forward=$(sed -n 's/^localforward //p' <<<"$read_by_ssh")
    [ "$forward" = "$viewer_home/.cache/quorvel-vnc/$(basename "$(dirname "$socket")").sock $socket" ] ||
        fail "$name: the tunnel forwards $forward, not a socket of the viewer's to $socket"
    grep -qx 'streamlocalbindmask 0177' <<<"$read_by_ssh" ||
        fail "$name: the tunnel's own end is open to others: $(grep streamlocalbindmask <<<"$read_by_ssh")"
    grep -qx 'streamlocalbindunlink yes' <<<"$read_by_ssh" ||
        fail "$name: a socket left by an earlier tunnel would stop this one"
    [ "$viewer_line" = "vncviewer ${forward%% *}" ] ||
        fail "$name: the viewer there is started as: $viewer_line"
}
# The script started where its folder would be another account's to take: it must refuse, start
# no display, and leave that account's folders as they were.
refused() {
    local name=$1 expected=$2 before
    shift 2
    before=$(find "$scratch/others" -printf '%P %u %m\n' | sort)
    if env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u XDG_RUNTIME_DIR HOME="$scratch" \
        "$@" timeout 30 "$display_script" "$program" >"$scratch/$name.log" 2>&1; then
        fail "$name: the display started"
    fi
    grep -qF "$expected" "$scratch/$name.log" || fail "$name: not refused as it should be: $(cat "$scratch/$name.log")"
    ! grep -q 'vncviewer' "$scratch/$name.log" || fail "$name: a socket was named"
    [ "$(find "$scratch/others" -printf '%P %u %m\n' | sort)" = "$before" ] ||
        fail "$name: another account's folders changed"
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

if [ ${#other[@]} -gt 0 ]; then
    mkdir -p "$scratch/others/tmp" "$scratch/others/made" "$scratch/bin"
    chown -R 65534:65534 "$scratch/others"
    chmod 755 "$scratch/others/tmp"
    chmod 777 "$scratch/others/made"
    refused others-tmp "$scratch/others/tmp, on the way to $scratch/others/tmp" \
        TMPDIR="$scratch/others/tmp"
    # A folder another account made first at the name given for it: as a mktemp that named a
    # folder there already would give it.
    printf '#!/bin/sh\necho %s\n' "$scratch/others/made" >"$scratch/bin/mktemp"
    chmod 755 "$scratch/bin/mktemp"
    refused others-made "$scratch/others/made is not a folder of $(id -un)'s own" \
        PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp"
fi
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
