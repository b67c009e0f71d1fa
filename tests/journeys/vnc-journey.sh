#!/usr/bin/env bash
# The VNC display of scripts/run where there is no display (scripts/vnc-display): two copies of
# the program started on it each listen on a port of their own, the second on a later one, each
# on the loopback alone, as ss sees it; each says its port and the SSH tunnel that reaches it.
# Ended, they leave no listener behind.
#   vnc-journey.sh <vnc-display script> <program>
set -euo pipefail
display_script=$1 program=$2
command -v ss >/dev/null || { echo "vnc-journey: ss is missing (iproute2)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-vnc-journey.XXXXXX")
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
mkdir -m 700 "$scratch/runtime"

# Starts a copy with no display; port is the one it says.
start() {
    local name=$1
    port=""
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
        XDG_RUNTIME_DIR="$scratch/runtime" QUORVEL_VNC_PORT="${QUORVEL_VNC_PORT:-5900}" \
        "$display_script" "$program" >"$scratch/$name.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do
        port=$(sed -n 's/.* on port \([0-9]*\)\.$/\1/p' "$scratch/$name.log")
        [ -n "$port" ] && break
        kill -0 "${pids[-1]}" 2>/dev/null || fail "$name ended before it named its port"
        sleep 0.1
    done
    [ -n "$port" ] || fail "$name named no port within 30 s"
    grep -q "ssh -L $port:localhost:$port " "$scratch/$name.log" || fail "$name names no tunnel"
}
# The local addresses that listen on the port.
listening() { ss -Hltn "sport = :$1" | awk '{ print $4 }' | sed 's/:[0-9]*$//' | sort -u; }
loopback_only() {
    local addresses
    addresses=$(listening "$1")
    [ -n "$addresses" ] || fail "nothing listens on port $1"
    if grep -qvxE '127\.0\.0\.1|\[::1\]' <<<"$addresses"; then
        fail "port $1 listens beyond the loopback: $(tr '\n' ' ' <<<"$addresses")"
    fi
}

start first
first=$port
start second
second=$port
[ "$second" -gt "$first" ] || fail "the second copy took port $second, the first $first"
loopback_only "$first"
loopback_only "$second"
# Both programs are still up on their displays.
for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null || fail "a copy ended early"; done

for p in "${pids[@]}"; do kill "$p"; done
for p in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$p" 2>/dev/null && fail "a copy did not end within 10 s of being asked"
    wait "$p" 2>/dev/null || true
done
pids=()
for port in "$first" "$second"; do
    [ -z "$(listening "$port")" ] || fail "port $port still listens after the copy ended"
done
echo "vnc-journey: ports $first and $second, on the loopback only"
