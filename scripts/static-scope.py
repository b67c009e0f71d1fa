#!/usr/bin/env python3
"""What scripts/check-static checks, from the build's compile commands.

  static-scope.py headers <compile_commands.json> <root> <changed list> <folder>...
      prints, one a line, the commands that compile the header-alone units of the changed
      headers and of the headers that include them, however deep.
  static-scope.py tidy <compile_commands.json> <root> <changed list> <base|all> <cap> <folder>...
      prints the files for clang-tidy: every product source (at most <cap>, the most recently
      changed first, when cap > 0), or with a base each changed source and, for each changed
      header no changed source includes, its header-alone unit or else one source that includes
      it; and writes to descriptor 3 the compile commands without GCC's precompiled header.
"""
import json
import os
import re
import shlex
import sys

UNITS = "_verify_interface_header_sets" + os.sep


def product_path(entry, root):
    return os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)


def header_of_unit(entry):
    """The header a header-alone unit compiles, relative to its target's folder, or None."""
    path = entry["file"]
    if UNITS not in path or not path.endswith(".cxx"):
        return None
    return path.split(UNITS, 1)[1][: -len(".cxx")]


def unit_headers(db, root):
    """Maps each product header with a header-alone unit to that unit's entry."""
    units = {}
    for entry in db:
        header = header_of_unit(entry)
        if header is None:
            continue
        # The unit includes the header by its path under one of the include folders.
        for arg in shlex.split(entry["command"]):
            if arg.startswith("-I"):
                path = os.path.relpath(os.path.join(arg[2:], header), root)
                if os.path.isfile(os.path.join(root, path)):
                    units.setdefault(path, entry)
                    break
    return units


def includers_of(root, folders):
    """Who includes whom, by the header's name: a folder's headers are found by name alone."""
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    includers = {}
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    path = os.path.relpath(os.path.join(dirpath, name), root)
                    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                        for header in include.findall(f.read()):
                            includers.setdefault(os.path.basename(header), set()).add(path)
    return includers


def reach(changed, includers):
    """The changed files and every file that includes one of them, however deep."""
    reached = set(changed)
    todo = [os.path.basename(path) for path in changed if path.endswith(".h")]
    while todo:
        for path in includers.get(todo.pop(), ()):
            if path not in reached:
                reached.add(path)
                if path.endswith(".h"):
                    todo.append(os.path.basename(path))
    return reached


def read_changed(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def headers(db, root, changed_list, folders):
    changed = read_changed(changed_list)
    reached = reach(changed, includers_of(root, folders))
    units = unit_headers(db, root)
    for header in sorted(reached):
        entry = units.get(header)
        if entry:
            print(f"cd {shlex.quote(entry['directory'])} && {entry['command']}")


def without_pch(entry):
    args = shlex.split(entry["command"])
    out = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            i += 2
            continue
        if arg in ("-Winvalid-pch", "-fpch-preprocess"):
            i += 1
            continue
        out.append(arg)
        i += 1
    return dict(entry, command=shlex.join(out))


UNIT = re.compile(r"_unit_[0-9]+\.cpp$")
INCLUDED = re.compile(r'^#include "([^"]+\.cpp)"$', re.M)


def per_source(db, root):
    """The compile commands with each unit of several sources (cmake/Quorvel.cmake) replaced by
    one command for each source it includes, so that clang-tidy checks a source as itself."""
    out = []
    for entry in db:
        if not UNIT.search(entry["file"]):
            out.append(entry)
            continue
        unit = os.path.join(entry["directory"], entry["file"])
        with open(unit, encoding="utf-8") as f:
            included = INCLUDED.findall(f.read())
        args = [arg for arg in shlex.split(entry["command"]) if arg != "-Wno-subobject-linkage"]
        for path in included:
            source = os.path.join(root, path)
            command = [source if arg == entry["file"] else arg for arg in args]
            out.append(dict(entry, file=source, command=shlex.join(command)))
    return out


def tidy(db, root, changed_list, base, cap, folders):
    db = per_source(db, root)
    with os.fdopen(3, "w") as out:
        json.dump([without_pch(entry) for entry in db], out, indent=0)
    sources = []
    for entry in db:
        path = product_path(entry, root)
        if path.split(os.sep)[0] in folders and path.endswith(".cpp") and path not in sources:
            sources.append(path)
    if base == "all":
        cap = int(cap)
        if 0 < cap < len(sources):
            recent = read_changed(changed_list)
            rank = {path: i for i, path in reversed(list(enumerate(recent)))}
            sources.sort(key=lambda path: rank.get(path, len(recent)))
            print(f"check-static: {len(sources) - cap} of {len(sources)} sources left out; "
                  "scripts/check-static --all checks them", file=sys.stderr)
            sources = sources[:cap]
        print("\n".join(sources))
        return
    changed = read_changed(changed_list)
    includers = includers_of(root, folders)
    chosen = [path for path in sources if path in changed]
    # What the chosen sources already bring, a header they include is checked with them.
    covered = set()
    units = None
    for header in (path for path in changed if path.endswith(".h")):
        if header in covered:
            continue
        users = reach([header], includers)
        if any(path in users for path in chosen):
            covered.add(header)
            continue
        if units is None:
            units = unit_headers(db, root)
        if header in units:
            chosen.append(units[header]["file"])
        else:
            source = next((path for path in sources if path in users), None)
            if source:
                chosen.append(source)
        covered.add(header)
    print("\n".join(chosen))


def main():
    mode, db_path, root = sys.argv[1:4]
    with open(db_path) as f:
        db = json.load(f)
    if mode == "headers":
        headers(db, root, sys.argv[4], sys.argv[5:])
    elif mode == "tidy":
        tidy(db, root, sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7:])
    else:
        sys.exit(f"static-scope.py: unknown mode {mode}")


if __name__ == "__main__":
    main()
