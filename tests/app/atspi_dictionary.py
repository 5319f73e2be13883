#!/usr/bin/python3
"""The dictionary as a screen reader hears it over AT-SPI.

Starts the program, opens the dictionary from the main menu, types a word
and presses Enter, and checks what a screen reader receives: the windows'
names and roles, no hidden list in the tree, the focus kept on the search
box while typing, and the term found and the definition told by the box.
Runs inside an accessibility session (an X server, the session bus and the
accessibility bus of its own); the program's path is the argument.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0
events = []


def listen(event):
    try:
        source = event.source
        events.append((event.type, source.name, source.getRoleName(), str(event.any_data or "")))
    except Exception:  # the source may be gone by now
        pass


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, find):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        pump(0.1)
    fail("no " + what)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Морфеон":
            return app
    return None


def window(name):
    app = application()
    if app is None:
        return None
    for w in app:
        if w is not None and w.name == name and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def descendants(acc):
    for child in acc:
        if child is None:
            continue
        yield child
        if child.getRoleName() not in ("list", "table"):
            yield from descendants(child)


def by_role(acc, role):
    return [d for d in descendants(acc) if d.getRoleName() == role]


def description(acc):
    return acc.description


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def main():
    program = sys.argv[1]
    pyatspi.Registry.registerEventListener(
        listen, "focus:", "object:state-changed:focused", "object:property-change:accessible-description")
    proc = subprocess.Popen([program])
    try:
        menu = wait_for("main menu", lambda: window("Морфеон"))
        check(menu.getRoleName() == "frame", "the main menu is a " + menu.getRoleName())
        button = next((b for b in by_role(menu, "push button") if b.name == "Словарь"), None)
        check(button is not None, "no button Словарь")
        button.queryAction().doAction(0)

        dictionary = wait_for("dictionary", lambda: window("Словарь терминов"))
        check(dictionary.getRoleName() == "dialog", "the dictionary is a " + dictionary.getRoleName())
        lists = by_role(dictionary, "list")
        check(len(lists) == 1 and lists[0].name == "Список терминов",
              "lists in the dictionary: %s" % [l.name for l in lists])
        # The window's own children; the parts of a scroll area are Qt's.
        for d in dictionary:
            if d is not None and not d.name:
                fail("an unnamed %s in the dictionary" % d.getRoleName())
        box = next((t for t in by_role(dictionary, "text") if t.name == "Поиск термина"), None)
        check(box is not None, "no search box")
        wait_for("focus in the search box", lambda: True if box.getState().contains(pyatspi.STATE_FOCUSED) else None)

        del events[:]
        xdotool("type", "--delay", "60", "аден")
        pump(1.0)
        focus = [e for e in events if e[0].startswith("focus") or e[0] == "object:state-changed:focused"]
        for e in focus:
            check(e[1] == "Поиск термина", "typing sent the focus to %s (%s)" % (e[1], e[2]))
        told = [e for e in events if e[0].startswith("object:property-change:accessible-description")
                and e[1] == "Поиск термина"]
        check(told, "typing told no term")
        term = description(box)
        check(term.startswith("аден"), "the box tells %r" % term)

        del events[:]
        xdotool("key", "Return")
        pump(1.0)
        for e in events:
            if e[0].startswith("focus") or e[0] == "object:state-changed:focused":
                check(e[1] == "Поиск термина", "Enter sent the focus to %s (%s)" % (e[1], e[2]))
        shown = description(box)
        check(shown.startswith(term + " - "), "after Enter the box tells %r" % shown)
        pane = next((t for t in by_role(dictionary, "text") if t.name == "Определение термина"), None)
        check(pane is not None, "no definition pane")
        text = pane.queryText()
        check(text.getText(0, -1) == shown, "the pane reads %r" % text.getText(0, -1))
        print("PASS: the dictionary speaks %r" % shown)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()


if __name__ == "__main__":
    main()
