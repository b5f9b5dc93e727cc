#!/usr/bin/python3
"""Reads every window of the assembled program as a screen reader reads it.

Starts orvalis-screen-reader-windows (the program, opening its windows, boxes
and pickers one after another) and, for each view it announces, reads the
program's windows through the accessibility bus with at-spi's own client.
Every control that takes the focus and shows on the screen, and every gauge,
must carry a name a screen reader can say, and that name must be

- its caption: made of the words the window shows for it (its labels, the
  titles of its frames and pages, its own caption, its tip), not words of
  the program's own making;
- not its value: a list named by the choice it holds, or a field by its
  text, leaves its caption unsaid;
- its own in its window: two controls read alike cannot be told apart;
- words: a sign ("<") says nothing.

Each control's value is read as a reader reads it and must be what the
screen shows: a drop-down list's choice (its text), a check box's or option
button's state. A drop-down list is one object for the reader, with no
focusable part of its own inside it. After a key changes a control's value,
the reader must have been told the value shown now (for a list's or tree's
row and a tab strip's page: that the focus went to the one shown now).

Every cell of a grid that exists for one ear (a grid named by its ear, or
one the program says shows an ear) says that ear in its name or its
description, whether the reader reads it or arrives on it: the two ears'
grids read alike cell by cell.

Only what has the keyboard reads focused: a row of a list or tree, a cell of
a grid or a page of a tab strip whose control has not got the keyboard is
not focused.

And what has the focus on the bus is a control, with its name: a box whose
row of buttons takes the focus reads as an unnamed panel, not as the button
the screen shows focused. A control the program announces that the bus does
not show at all counts as unnamed too. Each failure names the window, the
view and the control. Exits 0 when every control is read so.

Run on an X display and a session bus of the test's own (run-with-a-reader.sh),
with Qt's accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
"""
import os
import re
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
    Atspi.Role.PAGE_TAB_LIST,
}

# The parts read of a list, tree, grid or tab strip whose control has not
# got the keyboard, to find one that says it has (its current row is among
# the first in the program's windows; each part costs the bus a question).
PARTS_READ = 40
# Holders whose parts take the keyboard with them (a menu's entries and a
# drop-down list's choices show only while they have it).
PART_FOCUS_HOLDERS = {
    Atspi.Role.TABLE,
    Atspi.Role.TREE_TABLE,
    Atspi.Role.TREE,
    Atspi.Role.LIST,
    Atspi.Role.LIST_BOX,
    Atspi.Role.PAGE_TAB_LIST,
}

# How long the bus may take to show a window the program has shown. The
# program answers the reader from its own event loop, which a busy machine
# (or the sanitizers) slows down.
WINDOW_WAIT_SECONDS = 60
# How long the bus may disagree with the view as the program wrote it before
# the program is asked to write it again: a window manager placing a window
# after it was written moves every control, and a window may fill a list a
# moment after it shows.
AGAIN_SECONDS = 2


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


# The roles whose names are captions the window shows: labels, the titles
# of frames, group boxes and pages, headings, and the window's own title.
CAPTION_ROLES = {
    Atspi.Role.LABEL,
    Atspi.Role.PANEL,
    Atspi.Role.PAGE_TAB,
    Atspi.Role.HEADING,
    Atspi.Role.COLUMN_HEADER,
    Atspi.Role.ROW_HEADER,
    Atspi.Role.TABLE_COLUMN_HEADER,
    Atspi.Role.TABLE_ROW_HEADER,
    Atspi.Role.FRAME,
    Atspi.Role.DIALOG,
    Atspi.Role.ALERT,
    Atspi.Role.FILLER,
    Atspi.Role.STATUS_BAR,
}


# The roles whose value is their state of being checked.
CHECKABLE_ROLES = {
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
    Atspi.Role.TOGGLE_BUTTON,
}


def value_read(node, role):
    """A control's value as a reader reads it: a drop-down list's text, a
    check box's state; None where the bus offers none, "" for a control
    whose value is not read here."""
    if role == Atspi.Role.COMBO_BOX:
        if "Text" not in node.get_interfaces():
            return None
        return Atspi.Text.get_text(node, 0, -1) or ""
    if role in CHECKABLE_ROLES:
        return "checked" if states(node).contains(Atspi.StateType.CHECKED) else "not checked"
    return ""


class Reading:
    """What the bus shows of the program's windows now."""

    def __init__(self):
        # (frame, name, role, extents, description, value) of every showing
        # control that takes the focus, and of every gauge.
        self.controls = []
        self.gauges = []
        # (frame, name of the drop-down list, role of the part) of the parts
        # of drop-down lists that take the focus themselves.
        self.inner_stops = []
        # (frame, name, role, extents, focusable) of what has the focus.
        self.focused = []
        # (frame, holder's name, holder's role, part's name, part's role) of
        # the parts read focused in a holder that has not got the keyboard.
        self.stray_focus = []
        # (frame, name, node) of every showing grid, and of every tree.
        self.grids = []
        self.trees = []
        # The caption words and the title of each frame.
        self.captions = {}
        self.titles = {}


def read_application(app):
    reading = Reading()

    def walk(node, depth, frame):
        try:
            if not showing(node):
                return
            role = node.get_role()
            s = states(node)
            name = (node.get_name() or "").strip()
            if role in CAPTION_ROLES and name:
                reading.captions.setdefault(frame, set()).update(words(name))
            if role == Atspi.Role.PAGE_TAB_LIST:
                # The titles of the pages are captions of the window.
                for i in range(node.get_child_count()):
                    tab = node.get_child_at_index(i)
                    if tab is not None:
                        reading.captions.setdefault(frame, set()).update(words(tab.get_name() or ""))
            if s.contains(Atspi.StateType.FOCUSABLE) or role == Atspi.Role.PROGRESS_BAR:
                r = node.get_extents(Atspi.CoordType.SCREEN)
                entry = (frame, name, node.get_role_name(), (r.x, r.y, r.width, r.height),
                         (node.get_description() or "").strip(), value_read(node, role))
                (reading.gauges if role == Atspi.Role.PROGRESS_BAR else reading.controls).append(entry)
            if s.contains(Atspi.StateType.FOCUSED):
                r = node.get_extents(Atspi.CoordType.SCREEN)
                reading.focused.append((frame, name, node.get_role_name(), (r.x, r.y, r.width, r.height),
                                        s.contains(Atspi.StateType.FOCUSABLE)))
            if role == Atspi.Role.COMBO_BOX:
                for i in range(node.get_child_count()):
                    part = node.get_child_at_index(i)
                    if part is None or part.get_role() in (Atspi.Role.LIST, Atspi.Role.MENU):
                        continue
                    p = states(part)
                    if p.contains(Atspi.StateType.FOCUSABLE) or p.contains(Atspi.StateType.FOCUSED):
                        reading.inner_stops.append((frame, name, part.get_role_name()))
            if role == Atspi.Role.TABLE:
                reading.grids.append((frame, name, node))
            if role in (Atspi.Role.TREE, Atspi.Role.TREE_TABLE):
                reading.trees.append((frame, name, node))
            if role in PART_FOCUS_HOLDERS and not s.contains(Atspi.StateType.FOCUSED):
                for i in range(min(node.get_child_count(), PARTS_READ)):
                    part = node.get_child_at_index(i)
                    if part is not None and states(part).contains(Atspi.StateType.FOCUSED):
                        reading.stray_focus.append((frame, name, node.get_role_name(), (part.get_name() or "").strip(),
                                                    part.get_role_name()))
            if role in ITEM_HOLDERS or depth > 60:
                return
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    walk(child, depth + 1, frame)
        except GLib.Error:
            # A control that went away while it was read (a window closing).
            return

    app.clear_cache()
    for i in range(app.get_child_count()):
        frame = app.get_child_at_index(i)
        if frame is not None:
            reading.titles[i] = (frame.get_name() or "").strip()
            walk(frame, 0, i)
    return reading


def words(text):
    """The words of a text, as a reader compares them: letters and digits,
    in lower case."""
    return {w for w in re.split(r"[^0-9a-z]+", text.lower()) if w}


def uncaptioned_words(name, captions, own):
    """The words of `name` that the window shows nowhere for the control
    (numbers count the controls of a row and are always allowed)."""
    return sorted(w for w in words(name) - captions - own if not w.isdigit())


def control_at(controls, place):
    """The program's name of the control the bus shows at `place`: the
    smallest control whose rectangle holds the middle of it (a check box
    shows its box and caption, not the whole control)."""
    x = place[0] + place[2] // 2
    y = place[1] + place[3] // 2
    holders = [(w * h, name) for (cx, cy, w, h), name in controls.items() if cx <= x < cx + w and cy <= y < cy + h]
    return min(holders)[1] if holders else None


def read_view(harness):
    """The announced view: (window, view, title of the one window read or
    "", {extents: (control name, own caption, value)}, the control whose
    change the reader must have been told or None, the title of the window
    that must have the focus back after a box or None, the grid the reader
    must not have been told the focus went into or None, the grid a key took
    the keyboard into or None, the mark told after the view's work or None,
    {control name: the name it must be heard by}, (the control that refused
    a key, the part of it the reader is on, the words it says) or None,
    {grid: the ear its cells must say} where the grid's name does not say
    it) or None at the end."""
    window = view = title = told = focus_back = quiet = arrived = mark = refused = None
    controls = {}
    named = {}
    ears = {}
    for line in harness.stdout:
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "DONE":
            return None
        if parts[0] == "VIEW":
            parts += [""] * (4 - len(parts))
            window, view, title, controls, named, ears = parts[1], parts[2], parts[3], {}, {}, {}
            told = focus_back = quiet = arrived = mark = refused = None
        elif parts[0] == "CONTROL":
            parts += [""] * (8 - len(parts))
            controls[tuple(int(v) for v in parts[2:6])] = (parts[1], parts[6], parts[7])
        elif parts[0] == "TOLD":
            told = parts[1]
        elif parts[0] == "FOCUS":
            focus_back = parts[1]
        elif parts[0] == "QUIET":
            quiet = parts[1]
        elif parts[0] == "ARRIVED":
            arrived = parts[1]
        elif parts[0] == "MARK":
            mark = parts[1]
        elif parts[0] == "NAMED":
            named[parts[1]] = parts[2]
        elif parts[0] == "EAR":
            parts += [""] * (3 - len(parts))
            ears[parts[1]] = parts[2]
        elif parts[0] == "REFUSED":
            parts += [""] * (4 - len(parts))
            refused = (parts[1], parts[2], parts[3])
        elif parts[0] == "READY":
            return window, view, title, controls, told, focus_back, quiet, arrived, mark, named, refused, ears
    return None


def frames_of(title, names, reading):
    """The windows announced: those holding a control the program named (a
    box read over its window is read alone)."""
    if title:
        return {frame for frame, t in reading.titles.items() if t == title}
    return {frame for frame, _, _, place, _, _ in reading.controls + reading.gauges if control_at(names, place)}


def values_disagree(window, view, title, controls, reading):
    """Whether a value the reader reads differs from the one written."""
    names = {place: control for place, (control, _, _) in controls.items()}
    frames = frames_of(title, names, reading)
    return any(value_failures(window, view, "", role, read, controls, control_at(names, place))
               for frame, _, role, place, _, read in reading.controls if frame in frames)


def check_view(window, view, title, controls, reading):
    """The failures of one view."""
    failures = []
    names = {place: control for place, (control, _, _) in controls.items()}
    frames = frames_of(title, names, reading)
    # The words the controls of the view show of themselves are captions of
    # their window too (an option button's caption naming the field beside it).
    shown = set()
    for _, own, _ in controls.values():
        shown |= words(own)
    where_said = {}
    for frame, name, role, place, description, read in reading.controls:
        if frame not in frames:
            continue
        control = control_at(names, place)
        where = control or f"a {role} at {place[0]},{place[1]} ({place[2]}x{place[3]})"
        failures += value_failures(window, view, where, role, read, controls, control)
        if not name:
            failures.append(f"{window} ({view}): {where} ({role}) has no name a screen reader can say")
            continue
        if not words(name):
            # A sign ("<", "...") is no name: a reader says nothing useful.
            failures.append(f"{window} ({view}): {where} ({role}) is read as '{name}', a sign, not a name")
            continue
        own, value = ("", "")
        if control:
            own, value = next((c, v) for (n, c, v) in controls.values() if n == control)
        if role == "page tab list":
            # A tab strip reads as its page shown; its pages are its items.
            continue
        captions = reading.captions.get(frame, set()) | shown
        strange = uncaptioned_words(name, captions, words(own) | words(description))
        if strange:
            failures.append(f"{window} ({view}): {where} ({role}) is read as '{name}', but the window shows "
                            f"no caption with {', '.join(repr(w) for w in strange)}")
        if value and name.lower() == value.strip().lower() and not words(value) <= captions:
            failures.append(f"{window} ({view}): {where} ({role}) is read by its value '{name}', not its caption")
        where_said.setdefault((frame, name.lower()), []).append(where)
    for (_, name), said in where_said.items():
        said = list(dict.fromkeys(said))
        if len(said) > 1:
            failures.append(f"{window} ({view}): {' and '.join(said)} are all read as '{name}'")
    for frame, name, role in reading.inner_stops:
        if frame in frames:
            failures.append(f"{window} ({view}): the drop-down list '{name}' holds a {role} that takes the focus "
                            f"itself: a second stop for the reader")
    for frame, name, role, place, _, _ in reading.gauges:
        if frame in frames and not name:
            where = control_at(names, place) or f"a {role} at {place[0]},{place[1]}"
            failures.append(f"{window} ({view}): the gauge {where} has no name a screen reader can say")
    for frame, holder, holder_role, part, part_role in reading.stray_focus:
        if frame in frames:
            failures.append(f"{window} ({view}): the {part_role} '{part}' of the {holder_role} '{holder}' is read "
                            f"focused, but the keyboard is elsewhere")
    for frame, name, role, place, focusable in reading.focused:
        if frame in frames and (not focusable or not name):
            failures.append(f"{window} ({view}): the focus is read on {'an unnamed ' if not name else ''}{role}"
                            f"{' ' + repr(name) if name else ''} at {place[0]},{place[1]}, not on a control")
    return failures


def value_failures(window, view, where, role, read, controls, control):
    """The failures of a control's value as the reader reads it (`read`)
    against the value the screen shows."""
    if role not in ("combo box", "check box", "radio button", "toggle button") or not control:
        return []
    shown = next((v for (n, _, v) in controls.values() if n == control), "")
    if read is None:
        return [f"{window} ({view}): {where} ({role}) shows '{shown}', but a reader cannot read its value"]
    if role == "combo box" and read.strip() != shown.strip():
        return [f"{window} ({view}): {where} ({role}) is read with the choice '{read}', the screen shows '{shown}'"]
    if role != "combo box" and shown in ("checked", "not checked") and read != shown:
        return [f"{window} ({view}): {where} ({role}) is read as {read}, the screen shows it {shown}"]
    return []


def header_names(node, rows):
    """The names of a grid cell's row (or column) headings, as a reader
    says them with the cell; [] for anything else. Read from the cell where
    the bridge offers its headings, else from its grid by its row and column."""
    try:
        interfaces = node.get_interfaces()
        if "TableCell" in interfaces:
            cells = (Atspi.TableCell.get_row_header_cells(node) if rows
                     else Atspi.TableCell.get_column_header_cells(node)) or []
            return [n for n in ((c.get_name() or "").strip() for c in cells) if n]
        grid = node.get_parent()
        if grid is None or "Table" not in grid.get_interfaces():
            return []
        index = node.get_index_in_parent()
        if rows:
            row = Atspi.Table.get_row_at_index(grid, index)
            heading = Atspi.Table.get_row_header(grid, row)
            text = (heading.get_name() if heading is not None else "") or Atspi.Table.get_row_description(grid, row)
        else:
            column = Atspi.Table.get_column_at_index(grid, index)
            heading = Atspi.Table.get_column_header(grid, column)
            text = (heading.get_name() if heading is not None else "") or \
                Atspi.Table.get_column_description(grid, column)
        text = (text or "").strip()
        return [text] if text else []
    except GLib.Error:
        return []


# The words the program's marks start with.
MARK_WORDS = "orvalis reader mark "


class Heard:
    """What the reader is told, as it comes: (the place of what it is told
    of, the text it holds now), for each change of text, and for each move of
    the focus (the part moved to and its name: a list's row, a tab strip's
    page, within its control's place)."""

    def __init__(self):
        self.told = []
        self.focus_moves = []
        # (place, name, role, row headings, column headings, whether it
        # shows, description) of each part the focus moved to, in order.
        self.focus_parts = []
        # (place, role, description) of each part whose description the
        # reader was told changed, read as it was told.
        self.descriptions = []
        # The program's marks heard (see MARK).
        self.marks = set()
        self.listener = Atspi.EventListener.new(self.hear)
        self.listener.register("object:text-changed:insert")
        self.listener.register("object:state-changed:focused")
        self.listener.register("object:property-change:accessible-description")

    def hear(self, event):
        try:
            if event.type.startswith("object:text-changed") and str(event.any_data or "").startswith(MARK_WORDS):
                self.marks.add(str(event.any_data))
                return
            if event.type.startswith("object:property-change:accessible-description"):
                r = event.source.get_extents(Atspi.CoordType.SCREEN)
                self.descriptions.append(((r.x, r.y, r.width, r.height), event.source.get_role_name(),
                                          event.source.get_description() or ""))
                return
            if event.type.startswith("object:state-changed"):
                if event.detail1 != 1:
                    return
                text = event.source.get_name() or ""
            else:
                text = str(event.any_data or "")
            r = event.source.get_extents(Atspi.CoordType.SCREEN)
            self.told.append(((r.x, r.y, r.width, r.height), text))
            if event.type.startswith("object:state-changed"):
                self.focus_moves.append(((r.x, r.y, r.width, r.height), text))
                self.focus_parts.append(((r.x, r.y, r.width, r.height), text, event.source.get_role_name(),
                                         header_names(event.source, True), header_names(event.source, False),
                                         showing(event.source), event.source.get_description() or ""))
        except GLib.Error:
            pass

    def listen(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def forget(self):
        self.listen()
        self.told.clear()
        self.focus_moves.clear()
        self.focus_parts.clear()
        self.descriptions.clear()

    def heard_mark(self, mark, deadline):
        """Waits, listening, until the program's mark is heard: all it told
        before the mark has been heard then. False when it never came."""
        while mark not in self.marks and time.monotonic() < deadline:
            self.listen()
            if mark not in self.marks:
                time.sleep(0.1)
        return mark in self.marks

    def was_told(self, names, control, value):
        return any(control_at(names, place) == control and text.strip() == value.strip() for place, text in self.told)


def told_failures(window, view, told, controls, before, heard):
    """Whether the reader was told the new value of `told` after its key
    (judged once the view's mark has been heard)."""
    names = {place: control for place, (control, _, _) in controls.items()}
    now = next((v for (n, _, v) in controls.values() if n == told), None)
    if now is None:
        return [f"{window} ({view}): {told} is not shown"]
    if before.get(told) == now:
        return [f"{window} ({view}): the key left {told} at '{now}': nothing changed to be told"]
    if not heard.was_told(names, told, now):
        return [f"{window} ({view}): {told} changed to '{now}' and the reader was told nothing of it"]
    return []


def refused_failures(window, view, refused, controls, heard):
    """Whether the reader, after a key the control refused, was told the
    words the control says of it as the description of the part it is on:
    the grid's current cell, or the box (judged once the view's mark has
    been heard)."""
    control, part, said = refused
    names = {place: name for place, (name, _, _) in controls.items()}
    at = [(role, text) for place, role, text in heard.descriptions if control_at(names, place) == control]
    if part == "cell":
        at = [(role, text) for role, text in at if role == "table cell"]
    if not any(text.strip() == said.strip() or text.strip().startswith(said.strip() + " (") for _, text in at):
        return [f"{window} ({view}): {control} refused a key and said '{said}'; the reader on its {part} was told "
                f"{', '.join(repr(text) + ' (' + role + ')' for role, text in at) or 'nothing'}"]
    return []


def quiet_failures(window, view, quiet, controls, heard):
    """Whether the reader was told the focus went into `quiet`, a grid the
    program moved while the keyboard is elsewhere (judged once the view's
    mark has been heard)."""
    names = {place: control for place, (control, _, _) in controls.items()}
    return [f"{window} ({view}): the reader was told the focus went to '{text}' in {quiet}, but the keyboard "
            f"is elsewhere" for place, text in heard.focus_moves if control_at(names, place) == quiet]


def arrived_failures(window, view, grid, controls, heard, ears):
    """Whether the reader, after a key took the keyboard into `grid`, was told
    the focus went to a cell of it, with its row and column headings (and the
    ear of a grid that exists for one ear, `ears`), and was told of nothing
    else on the way, nor of the grid (the table itself) after that (judged
    once the view's mark has been heard)."""
    names = {place: control for place, (control, _, _) in controls.items()}
    passing = [part for part in heard.focus_parts if control_at(names, part[0]) != grid]
    if passing:
        return [f"{window} ({view}): the keyboard went into {grid}, and the reader was told of "
                f"{', '.join(repr(part[1]) + ' (' + part[2] + ')' for part in passing)} on the way"]
    told = [part for part in heard.focus_parts if control_at(names, part[0]) == grid]
    if not told:
        return [f"{window} ({view}): the keyboard went into {grid} and the reader was told nothing of it "
                f"(told of {', '.join(repr(part[1]) + ' (' + part[2] + ')' for part in heard.focus_parts) or 'nothing'})"]
    failures = []
    for place, name, role, rows, columns, on_screen, description in told:
        if grid in ears and not says_ear(ears[grid], name, description):
            failures.append(f"{window} ({view}): the keyboard went into {grid}, and the reader was told of "
                            f"'{name}' ({description or 'no description'}) without its ear, {ears[grid]}")
        if not on_screen:
            failures.append(f"{window} ({view}): the keyboard went into {grid}, and the reader was told of "
                            f"'{name}', a cell the screen does not show")
        if role != "table cell":
            failures.append(f"{window} ({view}): the keyboard went into {grid}, and the reader was told of "
                            f"'{name}' ({role}), not of a cell")
        elif not rows or not columns:
            failures.append(f"{window} ({view}): the reader was told of the cell '{name}' of {grid} without its "
                            f"{'row' if not rows else 'column'} heading")
    if control_at(names, heard.focus_parts[-1][0]) != grid:
        failures.append(f"{window} ({view}): the keyboard went into {grid}, but the reader was last told of "
                        f"'{heard.focus_parts[-1][1]}'")
    return failures


# The cells read of each grid for their headings (each costs the bus a few
# questions): the first rows and columns, where every kind of cell a grid has
# stands.
CELLS_READ = 60
GRID_ROWS_READ = 12
GRID_COLUMNS_READ = 16


def places_itself(heading):
    """Whether a column's (or row's) cells are the places of the values beside
    them themselves, and so need no heading of that place: a frequency
    ("Freq", "(Hz)", "kHz"), an input level (a lowest heading "In" or
    "In (unit)") or an angle. A heading that only names a frequency ("I/O 250
    Hz Out (dB)") heads values, not places."""
    folded = heading.lower()
    return ("freq" in folded or "(hz)" in folded or "khz" in folded or "angle" in folded
            or re.search(r"(^|\s)in(\s*\([^)]*\))?$", folded) is not None)


# A cell that says its own place with its value, where its row's (or
# column's) place differs from cell to cell: "250 Hz, 87", "In 50 dBSPL, 87",
# "90°, 97.25", as the grid binding writes it; an empty cell says its place
# alone ("400 Hz": a curve with points there and no level).
OWN_PLACE = re.compile(r"^(\d+(\.\d+)? k?Hz|In \S+( \S+)?|-?\d+°)(, \S.*)?$")


# The ears a grid's name (or a cell) says.
EAR_WORDS = ("right", "left")


def ear_of(name):
    """The ear a grid's name says its values are of ("Right"), or None."""
    said = [ear for ear in EAR_WORDS if ear in words(name)]
    return said[0].capitalize() if len(said) == 1 else None


def says_ear(ear, *texts):
    """Whether texts a reader hears of a cell say `ear` ("Left Ear")."""
    return words(ear) <= words(" ".join(texts))


def extents(node):
    r = node.get_extents(Atspi.CoordType.SCREEN)
    return (r.x, r.y, r.width, r.height)


def grid_ears(names, ears, frames, reading):
    """{grid: the ear its cells must say} of the grids shown that exist for
    one ear: those the program says so of (`ears`), and those whose name
    says an ear."""
    found = dict(ears)
    for frame, name, grid in reading.grids:
        ear = ear_of(name) if frame in frames else None
        if ear:
            try:
                found.setdefault(control_at(names, extents(grid)) or name, ear)
            except GLib.Error:
                continue
    return found


def grid_failures(window, view, frames, reading, names, ears, headings=True):
    """The value cells of the grids shown that a reader would hear without
    their column heading, or without a row heading where the column does not
    itself say the row's place (with `headings`), or, in a grid that exists
    for one ear (`ears`), without that ear."""
    failures = []
    for frame, name, grid in reading.grids:
        if frame not in frames:
            continue
        try:
            ear = ears.get(control_at(names, extents(grid)) or name)
            rows = min(Atspi.Table.get_n_rows(grid), GRID_ROWS_READ)
            columns = min(Atspi.Table.get_n_columns(grid), GRID_COLUMNS_READ)
            read = 0
            for r in range(rows):
                for c in range(columns):
                    if read >= CELLS_READ:
                        break
                    cell = Atspi.Table.get_accessible_at(grid, r, c)
                    if cell is None or not states(cell).contains(Atspi.StateType.SELECTABLE):
                        continue
                    text = (cell.get_name() or "").strip()
                    if ear and not says_ear(ear, text, cell.get_description() or ""):
                        failures.append(f"{window} ({view}): the cell '{text}' (row {r}, column {c}) of the grid "
                                        f"'{name}' is heard without its ear, {ear}")
                        ear = None
                    if not text or not headings:
                        continue
                    read += 1
                    column = header_names(cell, False)
                    row = header_names(cell, True)
                    if OWN_PLACE.match(text):
                        # The place it says stands for one heading; the
                        # other is still the grid's.
                        if not column and not row:
                            failures.append(f"{window} ({view}): the cell '{text}' of the grid '{name}' has no "
                                            f"heading but its place")
                    elif not column and not (row and places_itself(row[0])):
                        failures.append(f"{window} ({view}): the cell '{text}' of the grid '{name}' has no column heading")
                    elif not row and not (column and places_itself(column[0])):
                        failures.append(f"{window} ({view}): the cell '{text}' under '{column[0]}' of the grid '{name}' "
                                        f"has no row heading")
        except GLib.Error:
            continue
    return failures


def named_failures(window, view, title, controls, named, reading):
    """The controls the program says must be heard by a name of their own
    (a box by its row and column) that the bus names otherwise, or not at
    all."""
    if not named:
        return []
    names = {place: control for place, (control, _, _) in controls.items()}
    frames = frames_of(title, names, reading)
    heard = {}
    for frame, name, _, place, _, _ in reading.controls:
        control = control_at(names, place)
        if frame in frames and control in named:
            heard[control] = name
    failures = []
    for control, expected in named.items():
        if control not in heard:
            failures.append(f"{window} ({view}): {control} is not on the bus to be heard as '{expected}'")
        elif heard[control] != expected:
            failures.append(f"{window} ({view}): {control} is heard as '{heard[control]}', not as '{expected}'")
    return failures


def focused_in(reading, title):
    """Whether a named control of the window of that title has the focus."""
    frames = {frame for frame, t in reading.titles.items() if t == title.strip()}
    return any(frame in frames and focusable and name for frame, name, _, _, focusable in reading.focused)


def start_harness(argv):
    """The program's walk, started with Qt's accessibility bridge on, its
    views read from its standard output."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)


def next_view(harness, line="next"):
    """Tells the walk to go on (or to write the view `again`)."""
    harness.stdin.write(line + "\n")
    harness.stdin.flush()


def end_harness(harness, failures):
    """Lets the walk end, and fails where it did not end well."""
    try:
        harness.stdin.close()
    except OSError:
        pass
    code = harness.wait(timeout=120)
    if code != 0:
        failures.append(f"orvalis-screen-reader-windows ended with {code}")


def report(failures, summary):
    """Prints each failure once and the summary; the exit status."""
    for failure in dict.fromkeys(failures):
        print(failure)
    print(f"{summary}, {len(set(failures))} failures")
    return 1 if failures else 0


def main():
    if len(sys.argv) < 2:
        print("usage: check-screen-reader-names.py ORVALIS-SCREEN-READER-WINDOWS [WINDOW...]", file=sys.stderr)
        return 2
    Atspi.init()
    harness = start_harness(sys.argv[1:])
    failures = []
    views = 0
    app = None
    heard = Heard()
    # The values the last view showed, by control.
    before = {}
    try:
        while True:
            announced = read_view(harness)
            if announced is None:
                break
            window, view, title, controls, told, focus_back, quiet, arrived, mark, named, refused, ears = announced
            views += 1
            deadline = time.monotonic() + WINDOW_WAIT_SECONDS
            if app is None:
                app = find_application(harness.pid, deadline)
                if app is None:
                    failures.append("the program never appeared on the accessibility bus")
                    break
            # The tree is read again until every control the program shows
            # is on the bus with the value it shows: a window just shown
            # reaches the bus a little later. Where they still disagree after
            # a while, the program writes the view again as it stands.
            asked = time.monotonic()
            while True:
                # The tree is read once all the program told before the view
                # was written has been heard: the reader's copy of which
                # captions show follows what it hears (a page's labels shown
                # by the switch to it).
                if mark:
                    heard.heard_mark(mark, deadline)
                reading = read_application(app)
                names = {place: control for place, (control, _, _) in controls.items()}
                placed = {control_at(names, place) for _, _, _, place, _, _ in reading.controls + reading.gauges}
                missing = sorted({control for control, _, _ in controls.values()} - placed)
                focus_found = not focus_back or focused_in(reading, focus_back)
                agreed = not missing and not values_disagree(window, view, title, controls, reading)
                if (agreed and focus_found) or time.monotonic() > deadline:
                    break
                if not agreed and time.monotonic() - asked > AGAIN_SECONDS:
                    next_view(harness, "again")
                    again = read_view(harness)
                    if again is None:
                        break
                    window, view, title, controls, told, focus_back, quiet, arrived, mark, named, refused, ears = again
                    asked = time.monotonic()
                    continue
                time.sleep(0.2)
            # What the program told for the view has all been heard once
            # its mark has.
            if not heard.heard_mark(mark, deadline):
                failures.append(f"{window} ({view}): the reader never heard the program's mark after the view")
            for control in missing:
                failures.append(f"{window} ({view}): {control} is not on the accessibility bus")
            if not focus_found:
                failures.append(f"{window} ({view}): the box closed and the focus is nowhere: no control of "
                                f"'{focus_back}' has it")
            failures += check_view(window, view, title, controls, reading)
            failures += named_failures(window, view, title, controls, named, reading)
            names = {place: control for place, (control, _, _) in controls.items()}
            ears = grid_ears(names, ears, frames_of(title, names, reading), reading)
            opening = view == "as it opens" or view.startswith("page ")
            if opening or ears:
                failures += grid_failures(window, view, frames_of(title, names, reading), reading, names, ears, opening)
            if told:
                failures += told_failures(window, view, told, controls, before, heard)
            if quiet:
                failures += quiet_failures(window, view, quiet, controls, heard)
            if arrived:
                failures += arrived_failures(window, view, arrived, controls, heard, ears)
            if refused:
                failures += refused_failures(window, view, refused, controls, heard)
            before = {control: value for control, _, value in controls.values()}
            heard.forget()
            next_view(harness)
    finally:
        end_harness(harness, failures)
    if views == 0:
        failures.append("no window was read")
    return report(failures, f"{views} views read")


if __name__ == "__main__":
    sys.exit(main())
