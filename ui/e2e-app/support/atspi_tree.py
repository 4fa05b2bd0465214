#!/usr/bin/env python3
"""Prints what a screen reader reads of one application's window: its accessible objects,
found through the session's AT-SPI registry, as a JSON list of {role, name, description} in tree
order. A control's children are not walked: a reader takes the control as one. Exits 1 while the
application is not on the accessibility bus yet, so the caller can ask again.
    atspi_tree.py APPLICATION_NAME
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Leaves for a reader: their text is their name.
CONTROLS = {"push button", "toggle button", "check box", "radio button", "link", "entry", "password text", "combo box"}
MAX_DEPTH = 60


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(node, depth, out):
    if node is None or depth > MAX_DEPTH:
        return
    role = node.get_role_name()
    name = node.get_name() or ""
    description = node.get_description() or ""
    if name or description:
        out.append({"role": role, "name": name, "description": description})
    if role in CONTROLS:
        return
    for index in range(node.get_child_count()):
        walk(node.get_child_at_index(index), depth + 1, out)


def main():
    app = application(sys.argv[1])
    if app is None:
        print(f"{sys.argv[1]} is not on the accessibility bus", file=sys.stderr)
        return 1
    out = []
    walk(app, 0, out)
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
