#!/usr/bin/env bash
# The Debian package as Debian's tools and a machine without the checkout meet it:
#   package-check.sh lintian <package folder> <checkout> <build folder>
#       lintian reports no error and no warning, nor appstreamcli on its metainfo, and the
#       packaged program names neither the checkout nor the build folder, so it cannot lean on
#       them; the program is hardened as Debian's build flags make a program (a stack protector,
#       fortified C library calls, position-independent, read-only relocations bound at start);
#       the metainfo's screenshot caption names the grouping the README's screenshot shows, and
#       the manual page offers no way to show the window that another account could reach;
#   package-check.sh demo <package folder> <checkout>
#       on the display run-journeys.sh starts, the program unpacked into a scratch root loads
#       its demo calendar store from that root's share/quorvel/, and reads nothing of the
#       checkout (which stays where it is);
#   package-check.sh configure <checkout>
#       the build of the package alone (-DBUILD_TESTING=OFF) has no test or benchmark to build;
#       made in a folder outside the checkout, as a packager may make it, it names no folder of
#       the checkout in what it compiles (one unit of it is compiled to see).
#   package-check.sh recommends <package folder>
#       apt, installing the package with what it recommends (simulated: nothing changes), brings
#       no web browser that cannot show the help (a text browser, an editor), and brings a
#       graphical one unless one is already there: a package of Debian's graphical browsers
#       (those that provide gnome-www-browser), whose desktop entries the program takes.
set -euo pipefail
row=$1
fail() {
    echo "package-check: $*" >&2
    exit 1
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package-check.XXXXXX")
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

case $row in
lintian)
    packages=$2 checkout=$3 build=$4
    command -v lintian >/dev/null || fail "lintian is missing (scripts/deps lintian)"
    deb=$(ls "$packages"/quorvel_*_amd64.deb)
    # Root is told that lintian would rather not run as root: no finding.
    lintian --no-cfg --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
        fail "lintian: $(grep -v 'root privileges' "$scratch/lintian.log")"
    ! grep -E '^[EW]: ' "$scratch/lintian.log" || fail "lintian reports errors or warnings"
    # What software centres read of it: no error and no warning.
    command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/deps appstream)"
    dpkg -x "$deb" "$scratch/root"
    for metainfo in "$scratch"/root/usr/share/metainfo/*.metainfo.xml; do
        appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
            fail "appstreamcli: $(cat "$scratch/appstream.log")"
    done
    cp "$scratch/root/usr/bin/quorvel" "$scratch/quorvel"
    # The C library calls it makes: the stack protector's among them.
    nm -D --undefined-only "$scratch/quorvel" | awk '{ print $NF }' | sed 's/@.*//' \
        >"$scratch/imports"
    grep -qx '__stack_chk_fail' "$scratch/imports" || fail "the program has no stack protector"
    # A fortified call (__memcpy_chk...) shows only where the compiler knows the size of what a
    # call writes, which no call of the program's own code does: every source of the build the
    # package was made of is compiled with Debian's hardening flags, as dpkg-buildflags gives
    # them.
    command -v dpkg-buildflags >/dev/null ||
        fail "dpkg-buildflags is missing (scripts/deps dpkg-dev)"
    hardening=$(dpkg-buildflags --get CPPFLAGS; dpkg-buildflags --get CXXFLAGS)
    hardening=$(tr ' ' '\n' <<<"$hardening" |
        grep -E '^-(D_FORTIFY_SOURCE|fstack-protector|Werror=format)') ||
        fail "dpkg-buildflags gives no hardening flags"
    python3 - "$build/compile_commands.json" $hardening <<'PY' || fail "unhardened sources"
import json, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    missing = [f for f in sys.argv[2:] if f not in entry["command"].split()]
    if missing:
        sys.exit("%s is compiled without %s" % (entry["file"], " ".join(missing)))
sys.exit(0 if entries else "no compile commands")
PY
    # Read whole before it is looked at: grep -q stops reading at the first match, and under
    # pipefail the writer it leaves would fail the test.
    elf=$(readelf -hldW "$scratch/quorvel")
    grep -qE 'Type: +DYN' <<<"$elf" || fail "the program is no PIE"
    grep -q 'GNU_RELRO' <<<"$elf" || fail "the program has no RELRO"
    grep -qE 'FLAGS.*(BIND_NOW| NOW)' <<<"$elf" || fail "the program binds its symbols lazily"
    grouping() { grep -o -m1 'grouped by [a-z]*' "$1"; }
    caption=$(grouping "$scratch"/root/usr/share/metainfo/*.metainfo.xml)
    [ "$caption" = "$(grouping "$checkout/README.md")" ] ||
        fail "the metainfo's caption says \"$caption\", the README's screenshot \"$(grouping \
            "$checkout/README.md")\""
    # Qt's VNC platform listens on every address, with no password.
    ! zcat "$scratch"/root/usr/share/man/man1/quorvel.1.gz | grep -E 'platform.*vnc' ||
        fail "the manual page offers Qt's VNC platform"
    for folder in "$checkout" "$build"; do
        # Text in 8 bits and in 16 (QStringLiteral).
        if { strings -a "$scratch/quorvel"; strings -a -e l "$scratch/quorvel"; } |
            grep -F "$folder"; then
            fail "the packaged program names $folder"
        fi
    done
    ;;
demo)
    packages=$2 checkout=$3
    deb=$(ls "$packages"/quorvel_*_amd64.deb)
    dpkg -x "$deb" "$scratch/root"
    store=$scratch/root/usr/share/quorvel/store
    # Every file the program opens, to see where its demo data came from.
    strace -f -qq -e trace=openat -o "$scratch/opened" "$scratch/root/usr/bin/quorvel" \
        >"$scratch/program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quorvel$' |
        head -n1) || fail "no window: $(cat "$scratch/program.log")"
    sleep 1
    # Load Data > Load Data, once the menu shows (one window more of the program's): on a busy
    # machine a menu may take longer than a fixed pause, and the key would go to the window.
    windows() { xdotool search --onlyvisible --pid "$pid" '' 2>/dev/null | wc -l; }
    before=$(windows)
    xdotool windowactivate --sync "$wid" key alt+l
    for _ in $(seq 100); do
        [ "$(windows)" -gt "$before" ] && break
        sleep 0.1
    done
    xdotool key l
    for _ in $(seq 100); do
        grep -q "\"$store/.*\.ics\"" "$scratch/opened" && break
        sleep 0.1
    done
    grep -q "\"$store/.*\.ics\"" "$scratch/opened" ||
        fail "the program read no calendar of $store: $(grep -o '"/[^"]*store[^"]*"' \
            "$scratch/opened" | sort -u | head -n5)"
    if grep -F "\"$checkout/" "$scratch/opened"; then
        fail "the program read files of the checkout $checkout"
    fi
    ;;
configure)
    checkout=$2
    build=$scratch/build
    cmake -S "$checkout" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=OFF >"$scratch/configure.log" 2>&1 ||
        fail "the configuration failed: $(cat "$scratch/configure.log")"
    cmake --build "$build" --target help >"$scratch/targets"
    grep -q '^\.\.\. quorvel$' "$scratch/targets" || fail "no target for the program"
    if grep -E '_(tests|bench|replay|random)$|quorvel_test_data$' "$scratch/targets"; then
        fail "the package's build has tests or benchmarks to build"
    fi
    # The sources keep their names for the errors they report: compiled in a folder outside the
    # checkout (this one, in the temporary folder), the unit of core/CVBFile.cpp must name it so,
    # and name neither the checkout (by its path, or from here as "../<checkout>/") nor the
    # build folder. Its debug information goes, as the package strips it.
    unit=$(grep -l '^#include "core/CVBFile.cpp"$' "$build"/core/core_unit_*.cpp) ||
        fail "no unit of the core library compiles core/CVBFile.cpp"
    unit=$(basename "$unit" .cpp)
    { cmake --build "$build" --target quorvel_pch_lib && make -C "$build/core" "$unit.o"; } \
        >"$scratch/unit.log" 2>&1 || fail "$unit did not compile: $(tail -n 20 "$scratch/unit.log")"
    objcopy --strip-debug "$build/core/CMakeFiles/core.dir/$unit.cpp.o" "$scratch/unit.o"
    names=$(strings -a "$scratch/unit.o"; strings -a -e l "$scratch/unit.o")
    grep -qx 'core/CVBFile.cpp' <<<"$names" ||
        fail "$unit does not name core/CVBFile.cpp so: $(grep -F -m3 CVBFile.cpp <<<"$names")"
    for folder in "$checkout" "../$(basename "$checkout")/" "$build"; do
        if grep -F -m3 -- "$folder" <<<"$names"; then
            fail "$unit, compiled in $build, names $folder"
        fi
    done
    ;;
recommends)
    packages=$2
    # apt takes a file for a package only by a name with a slash in it.
    deb=$(realpath "$(ls "$packages"/quorvel_*_amd64.deb)")
    command -v apt-get >/dev/null || fail "apt-get is missing"
    # Without apt's lists of packages nothing can be resolved: said, not failed.
    if [ -z "$(apt-cache policy firefox-esr 2>/dev/null | sed -n 's/^ *Candidate: //p' |
        grep -v '(none)')" ]; then
        echo "package-check: recommends: skipped, apt has no lists of packages (apt-get update)"
        exit 0
    fi
    apt-get install --simulate -o APT::Install-Recommends=true -o Debug::NoLocking=1 "$deb" \
        >"$scratch/simulated" 2>&1 || fail "apt would not install it: $(cat "$scratch/simulated")"
    # What each package it brings provides, "package: provides" a line, read in one go.
    brought=$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$scratch/simulated" | grep -vx quorvel || true)
    browsers=()
    if [ -n "$brought" ]; then
        # shellcheck disable=SC2086 # one name a word
        apt-cache show --no-all-versions $brought >"$scratch/shown" 2>&1 ||
            fail "apt-cache show: $(cat "$scratch/shown")"
        awk '/^Package: / { p = $2 } /^Provides: / { sub(/^Provides: /, ""); print p ": " $0 }' \
            "$scratch/shown" >"$scratch/provides"
        while IFS= read -r line; do
            package=${line%%:*} what=", ${line#*: },"
            [[ $what =~ [\ ,]www-browser[\ ,] ]] || continue
            [[ $what =~ [\ ,]gnome-www-browser[\ ,] ]] ||
                fail "installed with what it recommends, it brings $package, a browser that cannot show the help"
            browsers+=("$package")
        done <"$scratch/provides"
    fi
    if [ ${#browsers[@]} -eq 0 ]; then
        # None brought: one of Debian's graphical browsers is there already.
        there=$(dpkg-query -W -f='${Status} ${Provides}\n' 2>/dev/null |
            grep '^install ok installed.*gnome-www-browser' || true)
        [ -n "$there" ] || fail "installed with what it recommends, it brings no browser: $(dpkg-deb -f "$deb" Recommends)"
    fi
    echo "package-check: recommends: $(dpkg-deb -f "$deb" Recommends) brings ${browsers[*]:-none (one is there)}"
    ;;
*)
    fail "no row $row"
    ;;
esac
echo "package-check: $row: passed"
