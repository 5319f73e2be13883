#!/usr/bin/python3
"""The browser edition in a real browser: the site served from this computer
only, a headless Chromium, the program driven as a student would.

    tests/web/tst_browser.py SITE_FOLDER [--screenshots FOLDER] [--loads N]

Waits for the main menu, opens the specimens, chooses "Аденокарцинома
желудка", zooms, opens the dictionary over the viewer and types Russian
into it, follows the about window's address (a new tab), prints a lecture
(a PDF download, read back with pdftotext) and leaves by "Выход"; and sees
what the page says without WebAssembly or without the module. Each
check looks at the screenshot's pixels; the screenshots are kept for a
person to look at. Prints the time from page load to the main menu.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "scripts", "web", "serve")
WIDTH, HEIGHT = 1280, 960
CENTRE = (WIDTH // 2, HEIGHT // 2)

# The program's own colours of the main menu's buttons.
PERIWINKLE = (128, 128, 255)
PINK = (255, 128, 255)
# A title bar of the active window.
ACTIVE_TITLE = (10, 36, 106)

# Places inside the windows, from the centre of the page: every section
# window is centred on the screen.
VIEWER_FIRST_SPECIMEN = (-265, -233)
VIEWER_ZOOM_IN = (-48, -257)
VIEWER_DICTIONARY = (183, -257)
VIEWER_PICTURE = (-40, -220, 320, 80)  # left, top, right, bottom
VIEWER_TITLE = (-100, -287)
DICTIONARY_TITLE = (100, -240)
DICTIONARY_FIRST_TERM = (-150, -155)
DICTIONARY_ADENOCARCINOMA = (-150, -1)  # the thirteenth term
DICTIONARY_CLOSE = (212, -241)
VIEWER_CLOSE = (335, -287)
LECTURES_FIRST = (-254, -216)
LECTURES_PRINT = (-21, -240)
LECTURES_CLOSE = (330, -270)
ABOUT_ADDRESS = (4, 129)
ABOUT_CLOSE = (193, -171)
HIGHLIGHT = ACTIVE_TITLE

# "аденок" on a Russian layout: the key each letter is on, and its code.
RUSSIAN_TYPING = [("а", "KeyF", 70), ("д", "KeyL", 76), ("е", "KeyT", 84),
                  ("н", "KeyY", 89), ("о", "KeyJ", 74), ("к", "KeyR", 82)]

BANNER = "Морфеон — материалы к экзамену. Кафедра патологической анатомии, 2026"

failures = []


def check(condition, what):
    print(("PASS   : " if condition else "FAIL!  : ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def near(pixel, colour, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def count(image, colour, box=None):
    region = image.crop(box) if box else image
    return sum(1 for p in region.getdata() if near(p, colour))


# A window is centred by its frame, title bar and all, so the places above
# (measured from the middle of its client area) lie half the frame's extra
# height below the page's centre: Qt's WebAssembly platform adds 22 pixels
# of frame to a window's height, its title bar and edges.
FRAME_SHIFT = 11


def place(offset):
    return (CENTRE[0] + offset[0], CENTRE[1] + FRAME_SHIFT + offset[1])


def box(offsets):
    left, top, right, bottom = offsets
    return (CENTRE[0] + left, CENTRE[1] + FRAME_SHIFT + top, CENTRE[0] + right, CENTRE[1] + FRAME_SHIFT + bottom)


def spread(image, area):
    """The standard deviation of the grey levels in area: a photograph
    varies, an empty pane does not."""
    grey = image.crop(area).convert("L")
    return statistics.pstdev(grey.getdata())


def difference(a, b, area):
    """The mean difference of two screenshots' grey levels in area."""
    pa, pb = a.crop(area).convert("L").getdata(), b.crop(area).convert("L").getdata()
    return sum(abs(x - y) for x, y in zip(pa, pb)) / len(pa)


def menu_buttons(image):
    """The main menu's buttons from top to bottom, as (x, y) centres: the
    vertical runs of the buttons' colours through the Exit button's middle."""
    pinks = [(x, y) for y in range(0, HEIGHT, 2) for x in range(0, WIDTH, 4) if near(image.getpixel((x, y)), PINK)]
    if not pinks:
        return []
    # Near the left edge, clear of the captions and the focus frame.
    x = min(p[0] for p in pinks) + 8
    runs, start = [], None
    for y in range(HEIGHT):
        inside = near(image.getpixel((x, y)), PERIWINKLE) or near(image.getpixel((x, y)), PINK)
        if inside and start is None:
            start = y
        elif not inside and start is not None:
            if y - start >= 8:
                runs.append((x, (start + y) // 2))
            start = None
    return runs


def wait_for(browser, condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        image = browser.screenshot()
        if condition(image):
            return image
        time.sleep(0.1)
    return None


def main_menu_shown(image):
    return len(menu_buttons(image)) == 7


def start_server(folder):
    server = subprocess.Popen([sys.executable, SERVE, "--folder", folder, "--port", "0", "--quiet"],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    return server, line.strip().split(" ", 1)[1]


def press(browser, key, code, key_code, text=""):
    browser.key(key, code, key_code, text)
    time.sleep(0.3)


def measure_loads(browser, url, loads):
    times = []
    for _ in range(loads):
        start = time.monotonic()
        browser.navigate(url)
        if wait_for(browser, main_menu_shown, 60) is None:
            return None
        times.append(time.monotonic() - start)
    return times


def run(browser, url, shots):
    def shot(name, image=None):
        image = image or browser.screenshot()
        image.save(os.path.join(shots, name + ".png"))
        return image

    times = measure_loads(browser, url, 1)
    if not check(times is not None, "the main menu appears"):
        shot("01-no-main-menu")
        return
    menu = shot("01-main-menu")
    buttons = menu_buttons(menu)
    check(count(menu, PERIWINKLE) > 6 * 2000 and count(menu, PINK) > 2000,
          "the main menu shows six periwinkle buttons and the pink Exit")
    check(browser.evaluate("document.getElementById('status').hidden") is True,
          "the loading notice has given way to the program")

    # The specimens, over the main menu.
    browser.click(*buttons[0])
    empty = wait_for(browser, lambda image: near(image.getpixel(place(VIEWER_TITLE)), ACTIVE_TITLE), 10)
    if not check(empty is not None, "the specimen viewer opens"):
        shot("02-no-viewer")
        return
    shot("02-viewer", empty)
    picture = box(VIEWER_PICTURE)
    check(spread(empty, picture) < 5, "the picture pane is empty before a specimen is chosen")

    browser.click(*place(VIEWER_FIRST_SPECIMEN))
    photo = wait_for(browser, lambda image: spread(image, picture) > 25, 10)
    if not check(photo is not None, "choosing Аденокарцинома желудка shows its photograph"):
        shot("03-no-photograph")
        return
    shot("03-specimen", photo)
    r, g, b = [statistics.mean(band) for band in zip(*photo.crop(picture).getdata())]
    check(r > b > g, "the photograph has the pink and violet of a stained section (mean %.0f, %.0f, %.0f)" % (r, g, b))

    browser.click(*place(VIEWER_ZOOM_IN))
    zoomed = wait_for(browser, lambda image: difference(photo, image, picture) > 10, 10)
    if check(zoomed is not None, "zooming in changes the picture"):
        shot("04-zoomed", zoomed)
        check(spread(zoomed, picture) > 25, "the zoomed picture is still the photograph")

    # The dictionary, over the viewer: a modal window over a modal window.
    browser.click(*place(VIEWER_DICTIONARY))
    dictionary = wait_for(browser, lambda image: near(image.getpixel(place(DICTIONARY_TITLE)), ACTIVE_TITLE)
                          and not near(image.getpixel(place(VIEWER_TITLE)), ACTIVE_TITLE), 10)
    if not check(dictionary is not None, "the dictionary opens over the viewer, which goes inactive"):
        shot("05-no-dictionary")
        return
    shot("05-dictionary", dictionary)

    # Russian typed into the search field, which has the focus: the term
    # found is chosen, so the first one no longer is.
    check(near(dictionary.getpixel(place(DICTIONARY_FIRST_TERM)), HIGHLIGHT), "the first term is chosen at first")
    for text, code, key_code in RUSSIAN_TYPING:
        browser.key(text, code, key_code, text)
    found = wait_for(browser, lambda image: not near(image.getpixel(place(DICTIONARY_FIRST_TERM)), HIGHLIGHT)
                     and near(image.getpixel(place(DICTIONARY_ADENOCARCINOMA)), HIGHLIGHT), 10)
    if check(found is not None, "typing «аденок» in the search field chooses «аденокарцинома»"):
        shot("06-dictionary-found", found)

    # Only the close box closes a window, as on the desktop.
    browser.click(*place(DICTIONARY_CLOSE))
    back = wait_for(browser, lambda image: near(image.getpixel(place(VIEWER_TITLE)), ACTIVE_TITLE), 10)
    check(back is not None, "the dictionary's close box closes it, and the viewer is active again")
    browser.click(*place(VIEWER_CLOSE))
    check(wait_for(browser, main_menu_shown, 10) is not None, "the viewer's close box leads back to the main menu")

    # The about window's web address opens in a new tab.
    browser.browser.call("Target.setDiscoverTargets", discover=True)
    browser.click(*buttons[5])
    time.sleep(1.5)
    shot("07-about")
    browser.click(*place(ABOUT_ADDRESS))
    deadline = time.monotonic() + 10
    opened = []
    while time.monotonic() < deadline and not opened:
        browser.browser.drain()
        opened = [e["params"]["targetInfo"]["targetId"] for e in browser.browser.events
                  if e["method"] in ("Target.targetCreated", "Target.targetInfoChanged")
                  and e["params"]["targetInfo"]["type"] == "page"
                  and "morpheon.example.org" in e["params"]["targetInfo"]["url"]]
        time.sleep(0.1)
    check(bool(opened), "the about window's address opens in a new tab")
    browser.browser.call("Target.setDiscoverTargets", discover=False)
    # A page in a background tab draws no frames, so no screenshots either.
    for target in set(opened):
        browser.browser.call("Target.closeTarget", targetId=target)
    browser.page.call("Page.bringToFront")
    browser.click(*place(ABOUT_CLOSE))
    check(wait_for(browser, main_menu_shown, 10) is not None, "the about window's close box leads back to the main menu")

    # A lecture printed: the framed document as a PDF download.
    browser.click(*buttons[4])
    time.sleep(1.5)
    browser.click(*place(LECTURES_FIRST))
    time.sleep(1)
    shot("08-lecture")
    browser.click(*place(LECTURES_PRINT))
    time.sleep(1.5)
    shot("09-print-dialog")
    press(browser, "Enter", "Enter", 13, "\r")
    pdf = None
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and pdf is None:
        names = [n for n in os.listdir(browser.downloads) if n.endswith(".pdf")]
        pdf = os.path.join(browser.downloads, names[0]) if names else None
        time.sleep(0.2)
    if check(pdf is not None, "Print hands the printout over as a PDF download"):
        check(os.path.basename(pdf) == "Алкогольная болезнь печени.pdf",
              "the download is named after the lecture (%s)" % os.path.basename(pdf))
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"],
                              capture_output=True, text=True).stdout
        lines = [line.strip() for line in text.splitlines() if line.strip()]
        check(len(lines) > 4 and lines[0] == BANNER and lines[-1] == BANNER,
              "the printout begins and ends with the banner")
        check(sum(1 for line in lines if line == "-" * 47) == 2, "two lines of 47 hyphens frame the text")
        check(lines[2:-2] == ["Нет в демо версии."], "the lecture's text is between them: %s" % lines[2:-2])
    shot("10-after-print")

    # Exit: the closing screen for ten seconds, then the page says so.
    browser.click(*place(LECTURES_CLOSE))
    menu = wait_for(browser, main_menu_shown, 10)
    if not check(menu is not None, "the lectures' close box leads back to the main menu"):
        return
    browser.click(*menu_buttons(menu)[-1])
    time.sleep(2)
    shot("11-closing-screen")
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and browser.evaluate("document.documentElement.dataset.state") != "ended":
        time.sleep(0.2)
    check(browser.evaluate("document.documentElement.dataset.state") == "ended",
          "after the closing screen the page tells that the program has ended")
    check(browser.evaluate("document.getElementById('message').textContent") == "Морфеон завершил работу."
          and browser.evaluate("!document.getElementById('restart').hidden"),
          "it says so in Russian and offers to start again")
    shot("12-ended")


def run_page_messages(browser, url, shots):
    """What the page says where the program cannot run: a browser without
    WebAssembly, and a module that does not arrive."""
    script = browser.page.call("Page.addScriptToEvaluateOnNewDocument",
                               source="delete window.WebAssembly;")["identifier"]
    browser.navigate(url)
    check(browser.evaluate("document.documentElement.dataset.state") == "unsupported"
          and "WebAssembly" in browser.evaluate("document.getElementById('message').textContent"),
          "without WebAssembly the page says so in Russian")
    browser.screenshot().save(os.path.join(shots, "00-no-webassembly.png"))
    browser.page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)

    browser.page.call("Network.enable")
    browser.page.call("Network.setBlockedURLs", urls=["*morpheon.wasm"])
    browser.navigate(url)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and browser.evaluate("document.documentElement.dataset.state") != "failed":
        time.sleep(0.1)
    message = browser.evaluate("document.getElementById('message').textContent")
    check(browser.evaluate("document.documentElement.dataset.state") == "failed"
          and message.startswith("Морфеон не удалось загрузить")
          and browser.evaluate("!document.getElementById('restart').hidden"),
          "a failed load says so in Russian and offers to try again (%s)" % message)
    browser.screenshot().save(os.path.join(shots, "00-load-failed.png"))
    browser.page.call("Network.setBlockedURLs", urls=[])
    browser.page.call("Network.disable")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--screenshots", default=None)
    parser.add_argument("--loads", type=int, default=0, help="also time this many more loads")
    args = parser.parse_args()
    if not cdp.find_chromium():
        print("SKIP   : no Chromium installed")
        return 0
    shots = args.screenshots or os.path.join(args.site, "..", "screenshots")
    os.makedirs(shots, exist_ok=True)
    server, url = start_server(args.site)
    browser = cdp.Browser(WIDTH, HEIGHT)
    try:
        run_page_messages(browser, url, shots)
        run(browser, url, shots)
        if args.loads:
            times = measure_loads(browser, url, args.loads)
            if check(times is not None, "every load reaches the main menu"):
                print("Page load to main menu: median %.2f s of %d (%s)"
                      % (statistics.median(times), len(times), ", ".join("%.2f" % t for t in times)))
        browser.page.drain()
        errors = [e for e in browser.page.events if e["method"] == "Runtime.exceptionThrown"]
        check(not errors, "no script error on the page"
              + "".join("\n         " + e["params"]["exceptionDetails"].get("exception", {}).get("description", "")[:300]
                        for e in errors))
    finally:
        browser.close()
        server.terminate()
        server.wait()
    print("Totals: %s" % ("%d failed" % len(failures) if failures else "all passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
