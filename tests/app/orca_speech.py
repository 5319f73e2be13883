#!/usr/bin/python3
"""What the Orca screen reader says while a student uses the program.

Starts a window manager, Orca and the program, drives the keys as a student
does (the dictionary opened from the main menu, "аден" typed, Enter, Tab to
the list and to the pane; a lecture chosen and a word found in it; Exit),
and checks the speech Orca sends to its synthesizer: every window's name
without padding, the letters typed, the term found, the definition, the
count of matches, and never a bare list with its count of entries.

Runs inside an accessibility session (an X server, the session bus and the
accessibility bus of its own); the program's path is the argument. Orca
runs with a home and preferences of its own, and its speech is taken from
its own speech log, so no synthesizer is needed. With --record, every
utterance is printed as well. MORPHEON_ORCA_DEBUG=FILE keeps Orca's full
debug log there.
"""

import os
import subprocess
import sys
import tempfile
import time

STEP_TIMEOUT = 30.0

# Loaded by Orca at start-up from its preferences folder: its speech log,
# which it keeps for its own regression tests, copied line by line to a file.
CUSTOMIZATION = """
import logging
import os

_handler = logging.FileHandler(os.environ["MORPHEON_SPEECH_LOG"], encoding="utf-8")
_handler.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(_handler)
"""

PREFIX = "SPEECH OUTPUT: '"

# Orca's launcher refuses to start while any other Orca of the same user runs
# anywhere on the machine, and --replace would kill that one: an Orca in
# another session, such as a second test run, is none of this session's
# business, so the launcher runs without that check.
LAUNCHER = """
import runpy
import sys

sys.argv = ["orca"] + sys.argv[1:]
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
main = launcher["main"]
if "otherOrcas" in main.__globals__:
    main.__globals__["otherOrcas"] = lambda: []
sys.exit(main())
"""


class Speech:
    def __init__(self, path, record):
        self.path = path
        self.record = record
        self.seen = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        out = []
        for line in text.splitlines():
            if line.startswith(PREFIX):
                said = line[len(PREFIX):]
                # A key's echo is followed by its voice's settings.
                voice = said.rfind("' {")
                out.append(said[:voice] if voice >= 0 else said[:-1] if said.endswith("'") else said)
        return out

    def wait(self, what, found, timeout=STEP_TIMEOUT):
        """Waits until an utterance after the last step satisfies found, and
        returns it."""
        said = self.wait_all([(what, found)], timeout)
        return said[0] if said else None

    def wait_all(self, wanted, timeout=STEP_TIMEOUT):
        """Waits until each of wanted, (what, found) pairs, has been said
        after the last step, in any order: a notification may come between
        the echoes of the letters typed. Returns what satisfied each; None
        when recording and something is missing."""
        if self.record:
            timeout = min(timeout, 8.0)
        end = time.monotonic() + timeout
        while True:
            lines = self.lines()
            last = self.seen
            missing = []
            said = []
            for what, found in wanted:
                at = next((i for i in range(self.seen, len(lines)) if found(lines[i])), None)
                if at is None:
                    missing.append(what)
                else:
                    said.append(lines[at])
                    last = max(last, at + 1)
            if not missing:
                self.seen = last
                return said
            if time.monotonic() >= end:
                break
            time.sleep(0.1)
        if self.record:
            # Recording goes on past what is missing, to hear the rest.
            print("MISSING: " + ", ".join(missing), flush=True)
            return None
        fail("Orca did not say %s; it said since the last step:\n  %s"
             % (", ".join(missing), "\n  ".join(self.lines()[self.seen:]) or "nothing"))

    def says(self, what, text):
        return self.wait(what, lambda line: text in line)


def bare(line):
    """An utterance without the blank and the full stop Orca adds."""
    return line.strip().rstrip(".")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        time.sleep(0.4)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "250", text], check=True)


def start_window_manager(env):
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + STEP_TIMEOUT
    while time.monotonic() < end:
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True)
        if "window id" in probe.stdout:
            return wm
        time.sleep(0.1)
    fail("openbox does not start")


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    args = [a for a in sys.argv[1:] if a != "--record"]
    record = "--record" in sys.argv[1:]
    program = args[0]
    home = tempfile.TemporaryDirectory()
    prefs = os.path.join(home.name, "orca")
    os.makedirs(prefs)
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
        f.write(CUSTOMIZATION)
    log = os.path.join(home.name, "speech.log")

    env = dict(os.environ)
    env.update({
        "HOME": home.name,
        "XDG_CONFIG_HOME": os.path.join(home.name, "config"),
        "XDG_DATA_HOME": os.path.join(home.name, "data"),
        "XDG_CACHE_HOME": os.path.join(home.name, "cache"),
        # Orca's messages in Russian, as a student of this program hears them.
        "LANGUAGE": "ru",
        "GSETTINGS_BACKEND": "memory",
        "MORPHEON_SPEECH_LOG": log,
    })
    # The program turns its bridge on because a screen reader asks, as on a
    # desktop, not because it is told to.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)

    speech = Speech(log, record)
    procs = []
    try:
        procs.append(start_window_manager(env))
        orca = ["/usr/bin/python3", "-c", LAUNCHER, "-u", prefs]
        debug = os.environ.get("MORPHEON_ORCA_DEBUG")
        if debug:
            orca.append("--debug-file=" + debug)
        procs.append(subprocess.Popen(orca, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # Orca says it has started once it listens.
        speech.wait("that it has started", lambda line: True, timeout=60.0)

        app = subprocess.Popen([program], env=env)
        procs.append(app)

        # The main menu takes over from the splash window; the focus is on
        # its first button.
        menu = speech.says("the main menu's name", "Морфеон")
        speech.says("the first button", "Препараты")
        key("Tab")
        speech.says("the dictionary's button", "Словарь")
        key("space")
        speech.says("the dictionary's name", "Словарь терминов")
        speech.says("the search box", "Поиск термина")

        type_text("аден")
        wanted = [("the letter " + letter, lambda line, l=letter: bare(line) == l) for letter in "аден"]
        wanted.append(("the term found", lambda line: "аденит" in line))
        speech.wait_all(wanted)
        definition = "аденит - воспаление железы"
        key("Return")
        speech.says("the definition", definition)
        key("Tab")
        speech.wait("the term list's entry", lambda line: bare(line) == "аденит")
        key("Tab")
        speech.says("the definition pane", "Определение термина")
        speech.says("the pane's text", definition)

        key("alt+F4")
        speech.says("the main menu's name again", "Морфеон")
        key("Tab", "Tab", "Tab")
        speech.says("the lectures' button", "Лекции")
        key("space")
        speech.says("the lectures window's name", "Лекции")
        # The first Down chooses the first title; nine more reach the full
        # lecture.
        key(*["Down"] * 10)
        speech.says("the full lecture's title", "Рак желудка")
        key("ctrl+f")
        speech.says("the find field", "Найти в тексте")
        type_text("рак")
        speech.wait("the count of matches", lambda line: " из " in line)
        type_text("щщщ")
        speech.says("that nothing is found", "Не найдено")
        key("Escape", "alt+F4")
        speech.says("the main menu's name once more", "Морфеон")

        key("Escape")
        speech.says("the closing screen's name", "Морфеон – завершение работы")
        try:
            app.wait(30)
        except subprocess.TimeoutExpired:
            fail("the program does not end after the closing screen")
    finally:
        for proc in reversed(procs):
            stop(proc)
        said = speech.lines()
        if record:
            print("\n".join(said))
        home.cleanup()

    # What must never be said: a form's own name, a padded title, or the
    # definition read as a list. Entering the term list, Orca says its name
    # and count before the entry, which is the list as it is.
    if menu is not None and not menu.startswith("Морфеон "):
        fail("the main menu is spoken as %r" % menu)
    for i, line in enumerate(said):
        for wrong in ("Form1", "Form2", "EndLog", "  Морфеон"):
            if wrong in line:
                fail("Orca said %r" % line)
        if line != line.lstrip(" ") and line.strip():
            fail("Orca said a name with padding: %r" % line)
        if "Список с 17 элементами" in line or "List with 17 items" in line:
            before = said[i - 1] if i > 0 else ""
            after = said[i + 1] if i + 1 < len(said) else ""
            if bare(before) != "Список терминов" or " - " in after:
                fail("Orca read %r as a list: %r, %r, %r" % (after, before, line, after))
    print("PASS: Orca said %d utterances, none of them wrong" % len(said))


if __name__ == "__main__":
    main()
