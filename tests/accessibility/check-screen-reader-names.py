#!/usr/bin/python3
"""Reads every window of the assembled program as a screen reader reads it.

Starts orvalis-screen-reader-windows (the program, opening its windows one
after another) and, for each view it announces, reads the program's windows
through the accessibility bus with at-spi's own client: every control that
takes the focus and shows on the screen must carry a name a screen reader
can say. A control the program announces that the bus does not show at all
counts as unnamed too. Each failure names the window, the view and the
control. Exits 0 when every control is named.

Run on an X display and a session bus of the test's own (run-with-a-reader.sh),
with Qt's accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The items of lists, grids, trees and menus are no controls of their own:
# the list, grid or tree is, and is checked.
ITEM_HOLDERS = {
    Atspi.Role.TABLE,
    Atspi.Role.TREE_TABLE,
    Atspi.Role.TREE,
    Atspi.Role.LIST,
    Atspi.Role.LIST_BOX,
    Atspi.Role.MENU_BAR,
    Atspi.Role.MENU,
    Atspi.Role.COMBO_BOX,
}

# How long the bus may take to show a window the program has shown. The
# program answers the reader from its own event loop, which a busy machine
# (or the sanitizers) slows down.
WINDOW_WAIT_SECONDS = 60


def states(node):
    return node.get_state_set()


def showing(node):
    s = states(node)
    return s.contains(Atspi.StateType.SHOWING) and s.contains(Atspi.StateType.VISIBLE)


def find_application(pid, deadline):
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                continue
        time.sleep(0.2)
    return None


def focusable_controls(app):
    """(name, role, extents) of every showing control that takes the focus."""
    found = []

    def walk(node, depth):
        try:
            if not showing(node):
                return
            role = node.get_role()
            if states(node).contains(Atspi.StateType.FOCUSABLE):
                r = node.get_extents(Atspi.CoordType.SCREEN)
                found.append(((node.get_name() or "").strip(), node.get_role_name(), (r.x, r.y, r.width, r.height)))
            if role in ITEM_HOLDERS or depth > 60:
                return
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    walk(child, depth + 1)
        except GLib.Error:
            # A control that went away while it was read (a window closing).
            return

    app.clear_cache()
    for i in range(app.get_child_count()):
        frame = app.get_child_at_index(i)
        if frame is not None:
            walk(frame, 0)
    return found


def control_at(controls, place):
    """The program's name of the control the bus shows at `place`: the
    smallest control whose rectangle holds the middle of it (a check box
    shows its box and caption, not the whole control)."""
    x = place[0] + place[2] // 2
    y = place[1] + place[3] // 2
    holders = [(w * h, name) for (cx, cy, w, h), name in controls.items() if cx <= x < cx + w and cy <= y < cy + h]
    return min(holders)[1] if holders else None


def read_view(harness):
    """The announced view: (window, view, {extents: control name}) or None at the end."""
    window = view = None
    controls = {}
    for line in harness.stdout:
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "DONE":
            return None
        if parts[0] == "VIEW":
            window, view, controls = parts[1], parts[2], {}
        elif parts[0] == "CONTROL":
            controls[tuple(int(v) for v in parts[2:6])] = parts[1]
        elif parts[0] == "READY":
            return window, view, controls
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: check-screen-reader-names.py ORVALIS-SCREEN-READER-WINDOWS", file=sys.stderr)
        return 2
    Atspi.init()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    harness = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
    failures = []
    views = 0
    app = None
    try:
        while True:
            announced = read_view(harness)
            if announced is None:
                break
            window, view, controls = announced
            views += 1
            deadline = time.monotonic() + WINDOW_WAIT_SECONDS
            if app is None:
                app = find_application(harness.pid, deadline)
                if app is None:
                    failures.append("the program never appeared on the accessibility bus")
                    break
            # The tree is read again until every control the program shows
            # is on the bus: a window just shown reaches the bus a little
            # later.
            while True:
                seen = focusable_controls(app)
                placed = [(place, control_at(controls, place)) for _, _, place in seen]
                missing = sorted(set(controls.values()) - {control for _, control in placed if control})
                if not missing or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
            for control in missing:
                failures.append(f"{window} ({view}): {control} is not on the accessibility bus")
            for (name, role, place), (_, control) in zip(seen, placed):
                if not name:
                    where = control or f"a {role} at {place[0]},{place[1]} ({place[2]}x{place[3]})"
                    failures.append(f"{window} ({view}): {where} ({role}) has no name a screen reader can say")
            harness.stdin.write("next\n")
            harness.stdin.flush()
    finally:
        try:
            harness.stdin.close()
        except OSError:
            pass
        code = harness.wait(timeout=120)
    if code != 0:
        failures.append(f"orvalis-screen-reader-windows ended with {code}")
    if views == 0:
        failures.append("no window was read")
    for failure in dict.fromkeys(failures):
        print(failure)
    print(f"{views} views read, {len(set(failures))} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
