"""A headless Chromium driven over the DevTools protocol, for the browser
edition's tests: pages, screenshots, mouse, keys and downloads."""

import base64
import io
import itertools
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket
from PIL import Image  # Debian's python3-pil


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Connection:
    """One DevTools websocket: commands answered in order, events kept."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.ids = itertools.count(1)
        self.events = []

    def call(self, method, **params):
        id = next(self.ids)
        self.ws.send(json.dumps({"id": id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def drain(self):
        """Reads the events that have arrived without waiting for more."""
        self.ws.settimeout(0.01)
        try:
            while True:
                message = json.loads(self.ws.recv())
                if "method" in message:
                    self.events.append(message)
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(60)

    def close(self):
        self.ws.close()


class Browser:
    """A headless Chromium of its own profile, with one page."""

    def __init__(self, width=1280, height=960, scale=1):
        self.profile = tempfile.mkdtemp(prefix="morpheon-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        args = [
            find_chromium(), "--headless=new", "--no-sandbox", "--disable-gpu",
            "--no-first-run", "--no-default-browser-check", "--disable-extensions",
            "--disable-background-networking", "--disable-component-update",
            "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
            f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
            "about:blank",
        ]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        browser_url = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            line = self.process.stderr.readline()
            match = re.search(r"DevTools listening on (ws://\S+)", line)
            if match:
                browser_url = match.group(1)
                break
        if not browser_url:
            self.close()
            raise RuntimeError("Chromium did not start")
        port = re.search(r":(\d+)/", browser_url).group(1)
        self.browser = Connection(browser_url)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow",
                          downloadPath=self.downloads, eventsEnabled=True)
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(p for p in pages if p["type"] == "page")
        self.page = Connection(page["webSocketDebuggerUrl"])
        self.page.call("Page.enable")
        self.page.call("Runtime.enable")
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=scale, mobile=False)
        self.scale = scale

    def close(self):
        for connection in ("page", "browser"):
            if hasattr(self, connection):
                getattr(self, connection).close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def navigate(self, url, timeout=30):
        """Opens url and waits until the page has loaded."""
        self.page.events.clear()
        self.page.call("Page.navigate", url=url)
        self.wait_for_event("Page.loadEventFired", timeout)

    def wait_for_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for event in self.page.events:
                if event["method"] == method:
                    return event
            self.page.ws.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                message = json.loads(self.page.ws.recv())
                if "method" in message:
                    self.page.events.append(message)
            except websocket.WebSocketTimeoutException:
                break
            finally:
                self.page.ws.settimeout(60)
        raise TimeoutError(f"no {method} within {timeout} s")

    def evaluate(self, expression):
        result = self.page.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def screenshot(self):
        data = self.page.call("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def mouse(self, type, x, y, buttons=0, button="none", clicks=0, **extra):
        self.page.call("Input.dispatchMouseEvent", type=type, x=x, y=y, button=button,
                       buttons=buttons, clickCount=clicks, **extra)

    def click(self, x, y, count=1):
        self.mouse("mouseMoved", x, y)
        for n in range(1, count + 1):
            self.mouse("mousePressed", x, y, buttons=1, button="left", clicks=n)
            self.mouse("mouseReleased", x, y, button="left", clicks=n)

    def wheel(self, x, y, delta_y):
        self.mouse("mouseWheel", x, y, deltaX=0, deltaY=delta_y)

    def key(self, key, code, key_code, text=""):
        """One key down and up; with text, as a layout's key that types it."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.page.call("Input.dispatchKeyEvent", **down)
        self.page.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                       windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def downloaded(self):
        """Names of the downloads completed so far."""
        self.browser.drain()
        return [e["params"]["suggestedFilename"] if "suggestedFilename" in e["params"] else e["params"]["guid"]
                for e in self.browser.events if e["method"] == "Browser.downloadWillBegin"]
