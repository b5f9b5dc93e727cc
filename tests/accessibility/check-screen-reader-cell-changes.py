#!/usr/bin/python3
"""Reads the cells of a window's grids as a screen reader that keeps what it
heard: changed cell after cell, every change must be told.

Starts orvalis-screen-reader-windows with a walk of cell changes
(--changes NAME, CellChangeWalks.h): a window with its data, then a change
after another (typed, corrected, cleared, copied from the other ear, filled
by a run or a Refresh, the other ear shown). The reader keeps the name, the
description and the text of each cell of the grids the program names
(KEEP) as it first reads them, and changes what it keeps only when the bus
tells it a cell's name, description or text changed, as Orca and the
toolkit's own cache do. After each change, once the program's mark has
been heard, each cell kept must read as it reads now, fresh from the
program: a cell whose value, refusal or ear changed without a word fails,
naming the grid, the cell by its headings and what the reader still holds.
Every cell of a grid that exists for one ear must say that ear (its name or
description), as the screen-reader walk of every window checks too. And a
control is told renamed only when its name changes: the program's walk
counts each rename handed to the bridge that gives a control the name it was
last told by (RENAMED), and each such control fails.

A change given as a command from a menu by keys (COMMAND) must be heard
before, or with, the focus that lands on it: the reader says what it holds
of the part the focus is told to be on, and after the command the last
focus it heard must be on the part that has the keyboard now, saying what
that part says now (its name, description and value): not the value or the
ear it had before the command (a cell that held 50 before File > New, the
right ear before Tools > Ear > LEFT), nor a row a list made again left.

Run on an X display and a session bus of the test's own (run-with-a-reader.sh),
with Qt's accessibility bridge on. Exits 0 when every change was heard.
"""
import importlib.util
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The screen-reader walk's own reading of the bus: its views, marks, places
# and headings.
_spec = importlib.util.spec_from_file_location(
    "screen_reader_names", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-screen-reader-names.py"))
names_walk = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(names_walk)

# The cells read of each grid kept: those the walks change and their
# neighbours (each cell costs the bus a few questions at every view, and
# the walk runs under the sanitizers too).
ROWS_KEPT = 16
COLUMNS_KEPT = 6

# What a reader is told that changes what it keeps of a cell.
TOLD = ("object:property-change:accessible-name", "object:property-change:accessible-description",
        "object:text-changed:insert", "object:text-changed:delete")


def read_cell(cell):
    """(name, description, text) of a cell, fresh from the program."""
    cell.clear_cache()
    return [cell.get_name() or "", cell.get_description() or "", Atspi.Text.get_text(cell, 0, -1) or ""]


def read_part(part):
    """(name, description, text) of any part a focus lands on: a cell, a
    row, a control; its text only where it has one."""
    part.clear_cache()
    text = ""
    if "Text" in part.get_interfaces():
        text = Atspi.Text.get_text(part, 0, -1) or ""
    return [part.get_name() or "", part.get_description() or "", text]


class CellKeeper:
    """What the reader holds of each cell it read, changed only by what it
    is told; and the last focus it heard, with what it said then."""

    def __init__(self):
        # cell -> [name, description, text] as the reader holds them.
        self.kept = {}
        # (part, [name, description, text] said) of the last focus heard.
        self.last_focus = None
        self.listener = Atspi.EventListener.new(self.hear)
        for told in TOLD + ("object:state-changed:focused",):
            self.listener.register(told)

    def hear(self, event):
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1 == 1:
                self.focus_heard(event.source)
            return
        held = self.kept.get(event.source)
        if held is None:
            return
        try:
            now = read_cell(event.source)
        except GLib.Error:
            return
        if "accessible-name" in event.type:
            held[0] = now[0]
        elif "accessible-description" in event.type:
            held[1] = now[1]
        else:
            held[2] = now[2]

    def focus_heard(self, part):
        """The reader says what it holds of the part (what it was told of
        it), or reads it afresh."""
        try:
            held = self.kept.get(part)
            said = list(held) if held is not None else read_part(part)
        except GLib.Error:
            said = None
        self.last_focus = (part, said)

    def stale_focus(self, window, view):
        """The failure of a command's view: the last focus heard is not on
        the part with the keyboard now, or said otherwise than it reads."""
        if self.last_focus is None:
            return [f"{window} ({view}): the reader never heard where the keyboard is"]
        part, said = self.last_focus
        try:
            focused = part.get_state_set().contains(Atspi.StateType.FOCUSED)
            now = read_part(part)
        except GLib.Error:
            focused, now = False, None
        heard = said[0] if said else "?"
        if not focused or now is None:
            return [f"{window} ({view}): the reader last heard the focus on '{heard}', which no longer has it, "
                    f"and was never told where the keyboard went"]
        if said != now:
            changed = [f"{what} '{h}' (now '{n}')" for what, h, n in zip(("name", "description", "value"), said, now)
                       if h != n]
            return [f"{window} ({view}): the reader heard the focus land on '{heard}' with "
                    f"{', '.join(changed)}: the command's change was never told with the focus"]
        return []

    def check(self, window, view, control, grid, ear):
        """The failures of one kept grid: cells read otherwise than the
        reader holds them, and cells of a grid for one ear without it."""
        failures = []
        try:
            rows = min(Atspi.Table.get_n_rows(grid), ROWS_KEPT)
            columns = min(Atspi.Table.get_n_columns(grid), COLUMNS_KEPT)
        except GLib.Error:
            return [f"{window} ({view}): {control} could not be read"]
        for r in range(rows):
            for c in range(columns):
                try:
                    cell = Atspi.Table.get_accessible_at(grid, r, c)
                    if cell is None or not cell.get_state_set().contains(Atspi.StateType.SELECTABLE):
                        continue
                    now = read_cell(cell)
                except GLib.Error:
                    continue
                held = self.kept.get(cell)
                where = lambda: ", ".join(names_walk.header_names(cell, True) + names_walk.header_names(cell, False))
                if held is not None and held != now:
                    said = [f"{what} '{h}' (now '{n}')" for what, h, n in zip(("name", "description", "value"), held, now)
                            if h != n]
                    failures.append(f"{window} ({view}): the reader still holds the cell of {control} at "
                                    f"{where()} as {', '.join(said)}: the change was never told")
                self.kept[cell] = list(now)
                if ear and not names_walk.says_ear(ear, now[0], now[1]):
                    failures.append(f"{window} ({view}): the cell of {control} at {where()} is heard without its "
                                    f"ear, {ear}")
                    ear = None
        return failures


def read_view(harness):
    """The announced view: (window, view, {extents: control}, mark, [grids
    kept], {grid: ear}, [(control, times told renamed to its own name)],
    whether the view follows a command given by keys) or None at the end."""
    window = view = mark = None
    controls, kept, ears, renamed = {}, [], {}, []
    command = False
    for line in harness.stdout:
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "DONE":
            return None
        if parts[0] == "VIEW":
            parts += [""] * (3 - len(parts))
            window, view, controls, kept, ears, renamed = parts[1], parts[2], {}, [], {}, []
            command = False
        elif parts[0] == "COMMAND":
            command = True
        elif parts[0] == "CONTROL":
            parts += [""] * (6 - len(parts))
            controls[tuple(int(v) for v in parts[2:6])] = parts[1]
        elif parts[0] == "KEEP":
            kept.append(parts[1])
        elif parts[0] == "EAR" and len(parts) > 2:
            ears[parts[1]] = parts[2]
        elif parts[0] == "RENAMED" and len(parts) > 2:
            renamed.append((parts[1], parts[2]))
        elif parts[0] == "MARK":
            mark = parts[1]
        elif parts[0] == "READY":
            return window, view, controls, mark, kept, ears, renamed, command
    return None


def main():
    if len(sys.argv) < 2:
        print("usage: check-screen-reader-cell-changes.py ORVALIS-SCREEN-READER-WINDOWS --changes NAME", file=sys.stderr)
        return 2
    Atspi.init()
    harness = names_walk.start_harness(sys.argv[1:])
    heard = names_walk.Heard()
    keeper = CellKeeper()
    failures = []
    views = 0
    app = None
    try:
        while True:
            announced = read_view(harness)
            if announced is None:
                break
            window, view, controls, mark, kept, ears, renamed, command = announced
            views += 1
            deadline = time.monotonic() + names_walk.WINDOW_WAIT_SECONDS
            if app is None:
                app = names_walk.find_application(harness.pid, deadline)
                if app is None:
                    failures.append("the program never appeared on the accessibility bus")
                    break
            # Everything the program told before the view was written has
            # been heard, and kept, once the mark has.
            if not heard.heard_mark(mark, deadline):
                failures.append(f"{window} ({view}): the reader never heard the program's mark after the view")
            reading = names_walk.read_application(app)
            ears = names_walk.grid_ears(controls, ears, set(reading.titles), reading)
            found = set()
            for _, name, grid in reading.grids + reading.trees:
                try:
                    control = names_walk.control_at(controls, names_walk.extents(grid))
                except GLib.Error:
                    continue
                if control in kept and control not in found:
                    found.add(control)
                    failures += keeper.check(window, view, control, grid, ears.get(control))
            for control in sorted(set(kept) - found):
                failures.append(f"{window} ({view}): {control} is not on the accessibility bus to be kept")
            if command:
                failures += keeper.stale_focus(window, view)
            for control, times in renamed:
                failures.append(f"{window} ({view}): {control} was told renamed {times} times to the name it had")
            heard.forget()
            names_walk.next_view(harness)
    finally:
        names_walk.end_harness(harness, failures)
    if views < 2:
        failures.append("no change was read")
    if not keeper.kept:
        failures.append("no cell was kept")
    return names_walk.report(failures, f"{views} views read, {len(keeper.kept)} cells kept")


if __name__ == "__main__":
    sys.exit(main())
