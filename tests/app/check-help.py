#!/usr/bin/env python3
"""Checks the help file with Python's own HTML parser: every element that is opened is closed
in order, no element is closed that was not opened, every link within the file reaches an
anchor, the headings the guide promises are there, and every style that colours a text or what
lies behind it sets both (the other one is the reader's, light or dark).

  check-help.py FILE
"""

import re
import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
SECTIONS = {"load", "explorer", "billing", "print", "export", "options", "sources", "settings",
            "not"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.faults = []
        self.ids = set()
        self.links = []
        self.styles = []  # (line, selector, declarations)
        self.in_style = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            if attrs["id"] in self.ids:
                self.faults.append("line %d: id %s twice" % (self.getpos()[0], attrs["id"]))
            self.ids.add(attrs["id"])
        if "style" in attrs:
            self.styles.append((self.getpos()[0], "<%s>" % tag, attrs["style"]))
        if attrs.get("bgcolor") or (tag == "font" and attrs.get("color")):
            self.faults.append("line %d: <%s> colours without a style" % (self.getpos()[0], tag))
        self.in_style = tag == "style"
        if tag == "a" and attrs.get("href", "").startswith("#"):
            self.links.append((self.getpos()[0], attrs["href"][1:]))
        if tag not in VOID:
            self.open.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_data(self, data):
        if not self.in_style:
            return
        line = self.getpos()[0]
        for rule in re.finditer(r"([^{}]+)\{([^}]*)\}", data):
            at = line + data[:rule.start(2)].count("\n")
            self.styles.append((at, rule.group(1).strip(), rule.group(2)))

    def handle_endtag(self, tag):
        self.in_style = False
        if not self.open or self.open[-1][0] != tag:
            opened = "<%s> of line %d" % self.open[-1] if self.open else "nothing"
            self.faults.append("line %d: </%s> closes %s" % (self.getpos()[0], tag, opened))
            return
        self.open.pop()


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    checker = Checker()
    checker.feed(text)
    checker.close()
    faults = checker.faults
    faults += ["<%s> of line %d is never closed" % left for left in checker.open]
    faults += ["line %d: no anchor #%s" % (line, target) for line, target in checker.links
               if target not in checker.ids]
    faults += ["no section #%s" % s for s in sorted(SECTIONS - checker.ids)]
    for line, selector, declarations in checker.styles:
        names = {d.split(":")[0].strip().lower() for d in declarations.split(";") if ":" in d}
        if ("color" in names) != bool(names & {"background", "background-color"}):
            faults.append("line %d: %s sets one colour of two" % (line, selector))
    if not text.lstrip().lower().startswith("<!doctype html>"):
        faults.append("no <!DOCTYPE html> at the start")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
