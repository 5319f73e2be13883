#!/usr/bin/python3
"""Runs one Qt Test executable of the browser build in a headless Chromium.

    tests/web/qttest.py [--timeout SECONDS] [--skip FUNCTION[:TAG]]... TEST.js [ARGUMENTS...]

Serves the test's folder on 127.0.0.1, loads the test into a page of its own
with its arguments, passes Qt Test's report on as it is printed, and exits 0
when the report's totals count no failure. ctest runs every test of the
browser build through it.

--skip leaves out a test function, or one row of its data, that cannot pass
in a browser: the runner first asks the test for its functions and rows
(-datatags) and then runs all the others by name. A skip that names nothing
the test has fails the run, so that none outlives what it was for.

The test's own exit status does not reach the page: once a test sleeps
(every QTest::qWait), main() is suspended and emscripten takes its first
return for the end of the program. The totals line, which Qt Test prints
last, is the verdict; an abort, a page error before the report's end, or no
totals within the time-out fails the test.
"""

import argparse
import functools
import http.server
import json
import os
import re
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

RUNNER = "__runner__.html"
TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped")
FINISHED = re.compile(r"^\*+ Finished testing of ")

# The page the test runs in: the program's windows go into #screen, as on
# the site; every line the test prints is kept until the runner fetches it.
PAGE = """<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>{name}</title>
<style>
  html, body {{ margin: 0; height: 100%; overflow: hidden; }}
  #screen {{ position: absolute; inset: 0; }}
</style>
</head>
<body>
<div id="screen"></div>
<script>
'use strict';
window.report = {{ lines: [], ended: null }};
const say = (stream, text) => report.lines.push([stream, String(text)]);
window.takeReport = () => {{
  const taken = {{ lines: report.lines, ended: report.ended }};
  report.lines = [];
  return JSON.stringify(taken);
}};
// With the stack, which says where a module's abort came from.
window.addEventListener('error', (e) => say('err', 'page error: ' + ((e.error && e.error.stack) || e.message)));
window.addEventListener('unhandledrejection', (e) => say('err', 'page error: ' + ((e.reason && e.reason.stack) || e.reason)));
</script>
<script src="{script}" onerror="report.ended = {{ abort: 'the test script did not load' }}"></script>
<script>
'use strict';
createQtAppInstance({{
  qtContainerElements: [document.getElementById('screen')],
  arguments: {arguments},
  print: (text) => say('out', text),
  printErr: (text) => say('err', text),
  onAbort: (what) => {{ report.ended = {{ abort: String(what) }}; }},
  // Also when main() first suspends; only a listing, which never does, ends by it.
  postRun: [() => {{ report.ended = report.ended || {{ returned: true }}; }}],
}}).catch((error) => {{ report.ended = {{ abort: String(error) }}; }});
</script>
</body>
</html>
"""


class TestHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {".js": "text/javascript", ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".html": "text/html"}

    def do_GET(self):
        if self.path.split("?")[0] == "/" + RUNNER:
            body = self.server.page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, format, *args):
        pass


def serve(folder, page):
    handler = functools.partial(TestHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.page = page
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def say(text):
    print(f"browser: {text}", file=sys.stderr, flush=True)


def load(script, arguments, deadline, listing=False):
    """Runs the test once in a fresh page. Returns the lines it printed to
    stdout, its totals (passed, failed, skipped) or None, and why it stopped
    early (None when it came to its end). A listing prints no report: its end
    is main()'s return, which a test run cannot go by."""
    folder, name = os.path.split(os.path.abspath(script))
    page = PAGE.format(name=name, script=name, arguments=json.dumps(arguments))
    server = serve(folder, page)
    browser = cdp.Browser()
    printed, totals = [], None
    try:
        browser.navigate(f"http://127.0.0.1:{server.server_address[1]}/{RUNNER}")
        while True:
            try:
                taken = json.loads(browser.evaluate("takeReport()"))
            except (cdp.websocket.WebSocketException, OSError, RuntimeError, ValueError) as error:
                # A test that never yields holds the page past the protocol's wait.
                return printed, totals, f"the page stopped answering: {error!r}"
            finished = False
            for stream, text in taken["lines"]:
                if stream == "out":
                    printed.append(text)
                if not listing:
                    print(text, file=sys.stdout if stream == "out" else sys.stderr, flush=True)
                match = TOTALS.match(text)
                if match:
                    totals = tuple(int(n) for n in match.groups())
                # Nothing should be printed after a page error: the module is
                # broken. Once the report has ended, though, main() has
                # returned, and what comes then is Qt's runtime winding down,
                # not the test: a clipboard write the browser refused can
                # answer after Qt has let go of the objects it answers to.
                if stream == "err" and text.startswith("page error: ") and not finished:
                    return printed, totals, "a page error"
                finished = finished or (totals is not None and FINISHED.match(text) is not None)
            ended = taken["ended"]
            if finished or (listing and ended and "returned" in ended):
                return printed, totals, None
            if ended and "abort" in ended:
                return printed, totals, f"the test aborted: {ended['abort']}"
            if time.monotonic() > deadline:
                return printed, totals, "no end within the time-out"
            time.sleep(0.1)
    finally:
        browser.close()
        server.shutdown()


def chosen(script, skips, deadline):
    """The functions and rows to run by name, all but the skipped; None and
    the reason when the list cannot be had."""
    printed, _, stopped = load(script, ["-datatags"], deadline, listing=True)
    if stopped:
        return None, f"no list of functions: {stopped}"
    entries = []
    for line in printed:
        parts = line.split(" ", 2)
        if len(parts) >= 2:
            entries.append((parts[1], parts[2] if len(parts) == 3 else None))
    used = set()
    rows = {}
    for function, tag in entries:
        rows.setdefault(function, []).append(tag)
    keep = []
    for function, tags in rows.items():
        if function in skips:
            used.add(function)
            continue
        left = [tag for tag in tags if tag is None or f"{function}:{tag}" not in skips]
        used |= {f"{function}:{tag}" for tag in tags if tag is not None} & skips
        # A function run whole is named alone: a tag may hold a colon of its own.
        if len(left) == len(tags):
            keep.append(function)
        else:
            keep += [f"{function}:{tag}" for tag in left]
    unknown = skips - used
    if unknown:
        return None, "nothing of that name to leave out: " + ", ".join(sorted(unknown))
    # Named with no functions, a test runs them all, the left-out ones too.
    if not keep:
        return None, "every function is left out: leave the test out instead"
    for skip in sorted(skips):
        say(f"left out here: {skip}")
    return keep, None


def run(script, arguments, timeout, skips):
    deadline = time.monotonic() + timeout
    if skips:
        keep, problem = chosen(script, skips, deadline)
        if problem:
            say(problem)
            return 1
        arguments = arguments + keep
    _, totals, stopped = load(script, arguments, deadline)
    if stopped:
        say(stopped)
        return 1
    if totals is None:
        say("no totals: the test ended before its report")
        return 1
    return 1 if totals[1] else 0


def main():
    parser = argparse.ArgumentParser(description="Runs a Qt Test of the browser build in headless Chromium.")
    parser.add_argument("--timeout", type=float, default=110)
    parser.add_argument("--skip", action="append", default=[],
                        help="a function, or FUNCTION:TAG for one row, left out here")
    parser.add_argument("script")
    parser.add_argument("arguments", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not cdp.find_chromium():
        sys.exit("browser: no Chromium installed (Debian's chromium)")
    # ctest ends a test that outlasts its own time-out: the browser goes too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(run(args.script, args.arguments, args.timeout, set(args.skip)))


if __name__ == "__main__":
    main()
