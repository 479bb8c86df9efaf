#!/usr/bin/env python3
"""The browser edition in a real browser: Debian's headless Chromium, driven over its DevTools
protocol, opens the served page on the loopback and plays the photo frame with touch events, from
the splash through the main menu, the map and the project to the completion screen and back to the
map. It reads the game's trace from the page, checks screenshots are the game and not a blank canvas,
that the sounds really started, that a reload keeps the settings and that, with the server gone,
a reload still starts the game from the offline copy.

It reports the size of the code and assets, the time from page load to the splash and the drawing
time a frame in the browser beside the desktop's on the same scenes (the headless benchmark)."""

import argparse
import base64
import functools
import http.server
import json
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

DESIGN_WIDTH, DESIGN_HEIGHT = 1024, 768


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- Chromium over its DevTools pipe (file descriptors 3 and 4, messages ending in NUL) ---


class Browser:
    # Without WebGL (the default) the page draws with the software renderer: its fallback.
    def __init__(self, profile, width, height, webgl=False):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        check(chromium, "chromium not found: install the Debian package chromium (scripts/install-deps.sh)")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        flags = [
            "--headless=new", "--remote-debugging-pipe", f"--user-data-dir={profile}",
            f"--window-size={width},{height}", "--no-first-run", "--no-default-browser-check",
            "--disable-gpu", "--disable-extensions", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--metrics-recording-only",
            "--mute-audio", "about:blank",
        ]
        if not webgl:
            flags.insert(-1, "--disable-webgl")
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium refuses to sandbox itself as root
        self._process = subprocess.Popen(
            # 3 and 4 are named too, or they would be closed again after the copies land on them.
            [chromium] + flags, pass_fds=(3, 4, to_browser_read, from_browser_write),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: (os.dup2(to_browser_read, 3), os.dup2(from_browser_write, 4)))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.pid = self._process.pid
        self._next_id = 0
        self._buffer = b""
        self.console = []

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise Failure("Chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise Failure("Chromium went away")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})


# Time spent in the callbacks the page runs for the game (animation frames and the loop's wake-up
# timers), per scene shown, beside the wall time each scene was up.
CALLBACK_METER = """
(() => {
  const meter = { scenes: {}, current: null, since: performance.now() };
  window.vtCallbackMeter = meter;
  meter.scene = (name) => meter.scenes[name] || (meter.scenes[name] = { wallMs: 0, busyMs: 0, calls: 0 });
  meter.settle = () => {
    const now = performance.now(), scene = (window.vorlentide && window.vorlentide.scene) || "loading";
    if (meter.current !== null) meter.scene(meter.current).wallMs += now - meter.since;
    meter.current = scene;
    meter.since = now;
    return meter.scenes;
  };
  // Each callback's own time, kept with the scene it left on screen (the one whose start it made).
  meter.times = {};
  const timed = (callback) => function () {
    const start = performance.now();
    try {
      return callback.apply(this, arguments);
    } finally {
      const took = performance.now() - start;
      const stats = meter.scene(meter.current || "loading");
      stats.calls++;
      stats.busyMs += took;
      meter.settle();
      (meter.times[meter.current] || (meter.times[meter.current] = [])).push(Math.round(took * 100) / 100);
    }
  };
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => requestFrame(timed(callback));
  const setTimer = window.setTimeout.bind(window);
  window.setTimeout = (callback, ...rest) =>
    setTimer(typeof callback === "function" ? timed(callback) : callback, ...rest);
})();
"""


class Page:
    def __init__(self, browser, width, height, density=1, throttle=1):
        self.browser = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": density, "mobile": False})
        if throttle != 1:
            self.call("Emulation.setCPUThrottlingRate", {"rate": throttle})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": CALLBACK_METER})
        # The page writes the game's trace, which the checks read, only when asked for.
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": "window.vtTrace = true;"})
        self.rect = None

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise Failure(f"page script failed: {expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except Failure:
                pass  # the page is between documents
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}")

    def open(self, url):
        self.call("Page.navigate", {"url": url})
        self.wait_for("window.vorlentide && window.vorlentide.firstFrameAt !== null", "the first frame", 90)
        self.rect = self.evaluate(
            "(() => { const r = document.getElementById('game').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def trace(self):
        return [json.loads(line) for line in self.evaluate("window.vorlentide.trace")
                if line.startswith("{")]

    # Design points (origin bottom-left, y up) to the page's CSS pixels.
    def client_point(self, x, y):
        left, top, width, height = self.rect
        return left + x / DESIGN_WIDTH * width, top + (1 - y / DESIGN_HEIGHT) * height

    def touch(self, kind, x, y):
        cx, cy = self.client_point(x, y)
        points = [] if kind == "touchEnd" else [{"x": cx, "y": cy, "id": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def back_key(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                 "windowsVirtualKeyCode": 27})

    # A quarter of the view is enough to tell the game from a blank canvas, and quick to read back.
    def screenshot(self, scale=0.25):
        clip = {"x": 0, "y": 0, "width": DESIGN_WIDTH, "height": DESIGN_HEIGHT, "scale": scale}
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png", "clip": clip})["data"])


# --- playing a game script with touches, in real time ---

FRAME = 1 / 60


def numbers(words):
    return [float(w) for w in words]


def play_script(page, path, shots, before_touch=None):
    """Plays the script's commands as a finger would, keeping time with the game's own clock so that a
    busy machine does not make the finger early; `shot` keeps a screenshot, `dump` asks the game for a
    dump into its trace. `before_touch` maps a shot's name to a call made just before the next touch
    or key after that shot; the script's clock goes on from the game's after it."""
    clock = page.evaluate("Module._vt_web_time()")
    before_touch = dict(before_touch or {})
    waiting_call = None

    def wait(seconds):
        nonlocal clock
        clock += seconds
        deadline = time.monotonic() + seconds * 4 + 10
        while page.evaluate("Module._vt_web_time()") < clock - 1e-6:
            check(time.monotonic() < deadline, "the game's clock stopped")
            time.sleep(0.004)

    def stroke(points, seconds):
        frames = max(1, round(seconds / FRAME))
        page.touch("touchStart", *points[0])
        lengths = [0.0]
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            lengths.append(lengths[-1] + ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5)
        for frame in range(1, frames + 1):
            wait(FRAME)
            page.touch("touchMove", *along(points, lengths, lengths[-1] * frame / frames))
        page.touch("touchEnd", *points[-1])

    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            command, args = words[0], words[1:]
            if waiting_call and command in ("tap", "drag", "path", "down", "move", "up", "back"):
                waiting_call(page)
                waiting_call = None
                clock = page.evaluate("Module._vt_web_time()")
            if command == "wait":
                wait(float(args[0]))
            elif command == "tap":
                x, y = numbers(args)
                page.touch("touchStart", x, y)
                wait(FRAME)
                page.touch("touchEnd", x, y)
            elif command == "drag":
                values = numbers(args)
                stroke([(values[0], values[1]), (values[2], values[3])], values[4] if len(values) > 4 else 0.5)
            elif command == "path":
                values = numbers(args)
                stroke(list(zip(values[1::2], values[2::2])), values[0])
            elif command in ("down", "move", "up"):
                page.touch({"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[command], *numbers(args))
            elif command == "back":
                page.back_key()
            elif command == "dump":
                page.evaluate("Module._vt_web_dump()")
            elif command == "shot":
                shots[args[0]] = page.screenshot()
                waiting_call = before_touch.pop(args[0], waiting_call)
            elif command == "quit":
                break


def along(points, lengths, distance):
    for i in range(1, len(points)):
        if distance <= lengths[i] or i == len(points) - 1:
            span = lengths[i] - lengths[i - 1]
            t = 0 if span == 0 else min(1, (distance - lengths[i - 1]) / span)
            (ax, ay), (bx, by) = points[i - 1], points[i]
            return ax + (bx - ax) * t, ay + (by - ay) * t
    return points[-1]


# --- pictures ---


def png_pixels(data):
    """RGB(A) rows of an 8-bit PNG, as Chromium writes its screenshots."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    check(depth == 8 and colour in (2, 6), "unexpected screenshot format")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


KEPT_SHOTS = {}


def looks_like_the_game(data, name):
    """Many colours over the whole canvas, not one flat fill."""
    KEPT_SHOTS[name] = data
    width, height, channels, rows = png_pixels(data)
    colours = set()
    for y in range(0, height, 2):
        row = rows[y]
        for x in range(0, width, 2):
            colours.add(row[x * channels:x * channels + 3])
    check(len(colours) > 200, f"screenshot {name} looks blank: {len(colours)} colours")
    return len(colours)


# --- the checks ---


def scenes_of(trace):
    return [e["scene"] for e in trace if e.get("event") == "scene"]


def check_playthrough(page, trace, shots):
    scenes = scenes_of(trace)
    for scene in ("Splace_Screen", "Main_Screen", "LevelScreen", "Exp_1", "LevelCompletion"):
        check(scene in scenes, f"the game never showed {scene}: {scenes}")
    check(scenes[-1] == "LevelScreen", f"the photo frame did not end on the map: {scenes}")
    dumps = [e for e in trace if e.get("event") == "dump"]
    check(dumps and dumps[-1]["state"].get("isExp1Completed") is True,
          "the photo frame is not marked completed in the game's last dump")
    first_step = [e for e in trace if e.get("event") == "effect" and e.get("file") == "particle_SFX.mp3"]
    check(first_step, "the photo frame's first step was never made (no star burst sound)")
    effects = [e for e in trace if e.get("event") == "effect" and e.get("op") == "play"]
    music = [e for e in trace if e.get("event") == "music" and e.get("op") == "play"]
    check(music and effects, "no sound calls in the trace")
    started = page.evaluate("window.vorlentide.soundsStarted")
    check(started > 0, "Web Audio never started a sound after the first touch")
    for name, data in shots.items():
        looks_like_the_game(data, name)
    return len(effects), started


# The canvas holds the game's last frame exactly, however it was uploaded (whole or by rectangles).
RECORD_FRAMES = """(() => {
  const present = Module.vtPage.present;
  Module.vtPage.present = function (pixels, width, height) {
    window.vtLastFrame = { pixels, width, height };
    return present.apply(this, arguments);
  };
  return true;
})()"""
PIXELS_OFF_THE_FRAME = """(() => {
  const f = window.vtLastFrame, canvas = document.getElementById("game");
  if (!f || canvas.width !== f.width || canvas.height !== f.height) return -1;
  const shown = canvas.getContext("2d").getImageData(0, 0, f.width, f.height).data;
  const frame = Module.HEAPU8.subarray(f.pixels, f.pixels + f.width * f.height * 4);
  let differing = 0;
  for (let i = 0; i < shown.length; i += 4)
    if (shown[i] !== frame[i] || shown[i + 1] !== frame[i + 1] || shown[i + 2] !== frame[i + 2]) differing++;
  return differing;
})()"""


def check_canvas_shows_the_frame(page, when):
    differing = page.evaluate(PIXELS_OFF_THE_FRAME)
    check(differing == 0, f"{when} the canvas differs from the game's frame in {differing} pixels")


class StillScreen:
    """The completion screen once its buttons have popped in: nothing moves and no timer is near, so
    the loop asks for no animation frames and the page presents nothing. The menu touch that ends the
    wait wakes it: the game handles the touch on the frame it lands on and presents that frame."""

    SHOT = "exp1_completion"
    SCENE = "LevelCompletion"
    SECONDS = 3
    MOST_CALLS_A_SECOND = 15  # awake it is 60
    MOST_FRAMES_LATE = 6

    STATE = ("(() => { const s = vtCallbackMeter.settle()[vorlentide.scene];"
             " return { scene: vorlentide.scene, presents: vorlentide.presents, calls: s.calls,"
             " busyMs: s.busyMs, wallMs: s.wallMs, gameTime: Module._vt_web_time() }; })()")
    # Notes the next touch (before the page hands it on) and the first frame presented after it.
    WATCH_TOUCH = """(() => {
      window.vtTouch = null;
      window.addEventListener("pointerdown", () => {
        vtTouch = { at: performance.now(), gameTime: Module._vt_web_time(), presentedAt: null };
      }, { once: true, capture: true });
      const present = Module.vtPage.present;
      Module.vtPage.present = function () {
        if (vtTouch && vtTouch.presentedAt === null) {
          vtTouch.presentedAt = performance.now();
          vtTouch.presentGameTime = Module._vt_web_time();
        }
        return present.apply(this, arguments);
      };
      return true;
    })()"""

    def __init__(self):
        self.share = None
        self.calls_a_second = None

    def __call__(self, page):
        before = page.evaluate(self.STATE)
        check(before["scene"] == self.SCENE, f"expected {self.SCENE} to wait on, not {before['scene']}")
        check_canvas_shows_the_frame(page, "after the playthrough's changed rectangles")
        time.sleep(self.SECONDS)
        after = page.evaluate(self.STATE)
        wall = (after["wallMs"] - before["wallMs"]) / 1000
        presented = after["presents"] - before["presents"]
        self.calls_a_second = (after["calls"] - before["calls"]) / wall
        self.share = (after["busyMs"] - before["busyMs"]) / (wall * 1000)
        check(presented == 0, f"the still {self.SCENE} presented {presented} frames in {wall:.1f} s")
        check(self.calls_a_second < self.MOST_CALLS_A_SECOND,
              f"the still {self.SCENE} still ran {self.calls_a_second:.0f} callbacks a second")
        game_seconds = after["gameTime"] - before["gameTime"]
        check(game_seconds > 0.8 * wall,
              f"the game's clock lost its pace asleep: {game_seconds:.2f} s in {wall:.2f} s")
        page.evaluate(self.WATCH_TOUCH)

    def check_touch_answered(self, page, trace):
        touch = page.evaluate("window.vtTouch")
        check(touch and touch["presentedAt"] is not None, "no frame was presented after the touch")
        late = self.MOST_FRAMES_LATE * FRAME
        handled = [e for e in trace if e.get("event") == "scene" and e["t"] >= touch["gameTime"] - 1e-6]
        check(handled and handled[0]["scene"] == "LevelScreen" and handled[0]["t"] - touch["gameTime"] <= late,
              f"the touch at game time {touch['gameTime']:.3f} after the sleep was not handled at once: "
              f"{handled[:1]}")
        check(touch["presentGameTime"] - touch["gameTime"] <= late,
              f"the first frame after the touch came at game time {touch['presentGameTime']:.3f}")
        return round((touch["presentGameTime"] - touch["gameTime"]) / FRAME), touch["presentedAt"] - touch["at"]


def check_phone_letterbox(page):
    """On a phone on its side the frame keeps its shape between bands; back to the tablet size after."""
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True})
    box = ("(() => { const c = document.getElementById('game'), r = c.getBoundingClientRect();"
           " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")
    expected = [162, 0, 520, 390, 1040, 780]
    page.wait_for(f"(({box}).every((v, i) => Math.abs(v - {expected}[i]) <= 1))", "the letterboxed canvas", 5)
    page.wait_for("window.vtLastFrame.width === 1040", "a frame of the phone's size", 5)
    check_canvas_shows_the_frame(page, "after a resize")
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": DESIGN_WIDTH, "height": DESIGN_HEIGHT, "deviceScaleFactor": 1, "mobile": False})


def check_fonts_apart(page):
    """Every packaged font registered under a family of its own, each measuring text its own way."""
    page.wait_for("window.vorlentide.assetsLoadedAt !== null", "every bundle", 60)
    families = page.evaluate("[...document.fonts].map(f => f.family)")
    check(len(families) >= 2 and len(set(families)) == len(families), f"fonts share a family: {families}")
    widths = page.evaluate(f"[...Array({len(families)}).keys()].map(f => Module.vtPage.measure(f, 40, 'Photo frame').width)")
    check(len(set(widths)) == len(widths), f"two fonts measure alike, one stands in for the other: {widths}")


def check_settings_kept(page, url):
    stored = page.evaluate(
        "Object.keys(localStorage).filter(k => k.startsWith('vorlentide:'))"
        ".map(k => localStorage.getItem(k)).join('\\n')")
    check("FirstTimeLaunch=true" in stored, f"the settings are not in local storage: {stored!r}")
    page.open(url)
    trace = page.trace()
    writes = [e for e in trace if e.get("event") == "setting" and e.get("op") == "set"]
    check(not writes, f"a reload started afresh instead of keeping the settings: {writes}")


# Where the game keeps the child's crayon drawings in the page's file system.
DRAWINGS_FOLDER = "/home/web_user/.local/share/vorlentide/drawings"


def a_drawing_png():
    """A small picture standing in for a drawing the crayons project kept."""
    width, height = 39, 29
    rows = b"".join(b"\0" + bytes([255, 60 + 4 * x, 40, 255]) * 1 + b"\xff\xff\xff\xff" * (width - 1)
                    for x in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def keep_a_drawing(page):
    """Puts a drawing in the game's drawings folder, as the crayons project does when it is finished;
    the photo frame's finish then keeps the folder in the page's storage."""
    data = base64.b64encode(a_drawing_png()).decode()
    page.evaluate(f"(() => {{ Module.FS.mkdirTree({json.dumps(DRAWINGS_FOLDER)});"
                  f" Module.FS.writeFile({json.dumps(DRAWINGS_FOLDER + '/crayons_2027-01-05_10-00-00.png')},"
                  f" Uint8Array.from(atob({json.dumps(data)}), c => c.charCodeAt(0))); return true; }})()")


def count_traced(page, fragment):
    return f"window.vorlentide.trace.filter(l => l.includes({json.dumps(fragment)})).length"


def check_shelf_kept(page):
    """After the reload, the main screen's shelf button opens the shelf with the photo frame finished
    before it and the kept drawing in its frame; the back key leads to the main screen again."""
    key_on = '"op":"on","layer":"Main_Screen"'
    page.wait_for(count_traced(page, key_on) + " > 0", "the main screen after the reload", 30)
    time.sleep(1.5)  # the shelf button pops in 2 s after the main screen
    page.touch("touchStart", 800, 330)
    time.sleep(FRAME * 2)
    page.touch("touchEnd", 800, 330)
    page.wait_for(traced(page, '"event":"shelf","op":"show"'), "the shelf", 15)
    shown = [e for e in page.trace() if e.get("event") == "shelf" and e.get("op") == "show"][-1]
    check(1 in shown.get("finished", []), f"the shelf forgot the photo frame finished before the reload: {shown}")
    check(shown.get("drawings", 0) >= 1, f"the shelf forgot the drawing kept before the reload: {shown}")
    looks_like_the_game(page.screenshot(), "shelf")
    before = page.evaluate(count_traced(page, key_on))
    page.wait_for(traced(page, '"op":"on","layer":"ShelfScreen"'), "the shelf's back key", 10)
    page.back_key()
    page.wait_for(count_traced(page, key_on) + f" > {before}", "the main screen from the shelf", 15)


def traced(page, fragment):
    return f"window.vorlentide.trace.some(l => l.includes({json.dumps(fragment)}))"


def check_exit_and_goodbye(page):
    """The browser's back on the main screen asks the exit question on the game's own card; yes leaves
    the page on the goodbye card, and a tap there starts the game again."""
    page.wait_for(traced(page, '"op":"on","layer":"Main_Screen"'), "the main screen's back key", 30)
    page.evaluate("history.back()")
    page.wait_for(traced(page, '"event":"exitCard","op":"show"'), "the exit card", 10)
    check(any(e.get("call") == "exitpopup" for e in page.trace()), "the back key did not ask the host")
    looks_like_the_game(page.screenshot(), "exit card")
    page.touch("touchStart", 422, 318)
    time.sleep(FRAME * 2)
    page.touch("touchEnd", 422, 318)
    page.wait_for("window.vorlentide.left && !document.getElementById('goodbye').hidden", "the goodbye card", 10)
    looks_like_the_game(page.screenshot(), "goodbye card")
    page.touch("touchStart", 512, 384)
    page.touch("touchEnd", 512, 384)
    page.wait_for("!window.vorlentide.left && window.vorlentide.firstFrameAt !== null", "the game again", 60)


def check_offline_start(page, url, server):
    page.wait_for("navigator.serviceWorker.controller !== null", "the offline copy to take over", 60)
    page.evaluate("navigator.serviceWorker.ready.then(() => true)")
    server.shutdown()
    server.server_close()
    page.open(url)
    page.wait_for("window.vorlentide.trace.some(l => l.includes('\"Splace_Screen\"'))", "the splash offline")
    missing = page.evaluate("window.vorlentide.missingAssets.length")
    check(missing == 0, f"{missing} assets were not in the offline copy")
    looks_like_the_game(page.screenshot(), "offline")


def check_blocked_storage(page, url):
    """Storage that refuses every read and write: the game starts with the defaults, as on a first
    start, and says so once."""
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": (
        "Storage.prototype.getItem = function () { throw new DOMException('blocked', 'SecurityError'); };"
        "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };")})
    page.open(url)
    page.wait_for(traced(page, '"op":"flush"'), "the first start's settings", 10)
    time.sleep(0.5)
    writes = [e["key"] for e in page.trace() if e.get("event") == "setting" and e.get("op") == "set"]
    check("FirstTimeLaunch" in writes, f"blocked storage did not read as a first start: {writes}")
    said = [w for w in page.evaluate("window.vorlentide.warnings") if "storage" in w]
    check(len(said) == 1, f"blocked storage was not said exactly once: {said}")


# --- figures ---


def sizes(site):
    code = sum(os.path.getsize(os.path.join(site, n)) for n in ("vorlentide.wasm", "vorlentide.js"))
    with open(os.path.join(site, "assets.json")) as f:
        bundles = json.load(f)["bundles"]
    return code, sum(b["size"] for b in bundles), len(bundles), bundles[0]["size"] if bundles else 0


def desktop_draw_times(bench, script):
    """The mean draw time per scene from the benchmark's table (the columns named by its header)."""
    if not bench or not os.path.exists(bench):
        return {}
    out = subprocess.run([bench, script], capture_output=True, text=True, timeout=300).stdout
    times, columns = {}, None
    for line in out.splitlines():
        words = line.split()
        if words[:1] == ["scene"] and "mean" in words:
            columns = words
        elif columns and len(words) == len(columns):
            try:
                times[words[0]] = float(words[columns.index("mean")])
            except ValueError:
                columns = None
        else:
            columns = None
    return times


def report_callbacks(scenes, still):
    print(f"{'scene':<18}{'shown s':>9}{'callbacks/s':>13}{'in callbacks':>14}")
    for scene, stats in sorted(scenes.items()):
        if scene == "loading" or stats["wallMs"] <= 0:
            continue
        seconds = stats["wallMs"] / 1000
        print(f"{scene:<18}{seconds:>9.1f}{stats['calls'] / seconds:>13.1f}"
              f"{100 * stats['busyMs'] / stats['wallMs']:>13.1f}%")
    print(f"{still.SCENE} left still for {still.SECONDS} s: {still.calls_a_second:.1f} callbacks/s, "
          f"{100 * still.share:.2f}% of the time in them, no frame presented")


def report(site, load_ms, browser_frames, desktop):
    code, assets, bundles, start = sizes(site)
    print(f"code {code / 1e6:.2f} MB (wasm + js), assets {assets / 1e6:.2f} MB in {bundles} bundles, "
          f"{start / 1e3:.0f} kB of them before the splash")
    print(f"page load to the splash's first frame: {load_ms:.0f} ms")
    print(f"{'scene':<18}{'frames':>8}{'browser ms':>12}{'desktop ms':>12}")
    for scene, stats in sorted(browser_frames.items()):
        if scene == "none" or not stats["count"]:
            continue
        mean = stats["totalMs"] / stats["count"]
        desk = f"{desktop[scene]:.3f}" if scene in desktop else "-"
        print(f"{scene:<18}{stats['count']:>8}{mean:>12.3f}{desk:>12}")


# --- a cheap tablet: CPU throttled 6 times, density 2 ---

TABLET_THROTTLE = 6
TABLET_DENSITY = 2
FRAME_BUDGET_MS = 1000 / 60


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def stop_serving(server):
    server.shutdown()
    server.server_close()


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else 0.0


def renderer_rss_mib(root_pid):
    """The resident memory of the largest renderer process under `root_pid` (the game's tab), MiB."""
    return renderer_memory_mib(root_pid)[0]


def renderer_memory_mib(root_pid):
    """(resident, own) MiB of the largest renderer process under `root_pid` (the game's tab): own is
    what is resident less the pages of Chromium's program file, which every process of it shares."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    largest, todo = (0, 0), [root_pid]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            fields = {}
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    name, _, value = line.partition(":")
                    if name in ("VmRSS", "RssFile"):
                        fields[name] = int(value.split()[0]) / 1024
            resident = fields.get("VmRSS", 0)
            largest = max(largest, (resident, resident - fields.get("RssFile", 0)))
        except OSError:
            pass
    return largest


class MemoryWatch:
    """Samples the tab's resident memory twice a second while a run goes on; keeps the peak."""

    def __init__(self, browser):
        self.peak_mib = 0.0
        self.peak_own_mib = 0.0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, args=(browser.pid,), daemon=True)
        self._thread.start()

    def _run(self, pid):
        while not self._stop.wait(0.5):
            resident, own = renderer_memory_mib(pid)
            self.peak_mib = max(self.peak_mib, resident)
            self.peak_own_mib = max(self.peak_own_mib, own)

    def stop(self):
        self._stop.set()
        self._thread.join()


# The most the game's memory held, sampled four times a second: pictures cached and decoded ahead,
# the allocator's bytes in use and the memory's size (which never shrinks).
MEMORY_METER = """
(() => {
  const peaks = { cached: 0, ahead: 0, inUse: 0, heap: 0 };
  window.vtMemoryPeaks = peaks;
  setInterval(() => {
    if (!window.Module || !Module._vt_web_memory || !Module.HEAPU8) return;
    const pointer = Module._vt_web_memory();
    let text = "";
    for (let at = pointer; Module.HEAPU8[at]; at++) text += String.fromCharCode(Module.HEAPU8[at]);
    const now = JSON.parse(text);
    for (const key in peaks) peaks[key] = Math.max(peaks[key], now[key]);
  }, 250);
})();
"""


class TabletRun:
    """A fresh profile (nothing cached: a cold start), then a reload served by the offline copy (a
    warm start), then the given playthroughs with touches; each callback's time per scene."""

    def __init__(self, work, site, scripts, webgl=False):
        self.cold_ms = None
        self.warm_ms = []
        self.times = {}
        self.played = []
        self.heap_mib = 0
        self.ahead = 0
        self.on_the_spot = []
        self.memory_peaks = {}
        self.in_use_mib = {}
        server, url = serve(site)
        browser = Browser(tempfile.mkdtemp(dir=work, prefix="tablet-"), DESIGN_WIDTH, DESIGN_HEIGHT, webgl)
        memory = MemoryWatch(browser)
        try:
            page = Page(browser, DESIGN_WIDTH, DESIGN_HEIGHT, TABLET_DENSITY, TABLET_THROTTLE)
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": MEMORY_METER})
            page.open(url)
            self.cold_ms = page.evaluate("window.vorlentide.firstFrameAt")
            page.wait_for("navigator.serviceWorker.controller !== null", "the offline copy to take over", 90)
            for _ in range(2):
                page.open(url)
                self.warm_ms.append(page.evaluate("window.vorlentide.firstFrameAt"))
            self.heap_mib = page.evaluate("Module.HEAPU8.length") / 2**20
            for script in scripts:
                # Each playthrough starts the game afresh, as the headless runs do.
                page.evaluate("localStorage.clear(), true")
                page.open(url)
                play_script(page, script, {})
                self.played.append(os.path.basename(script))
                for scene, times in page.evaluate("vtCallbackMeter.times").items():
                    self.times.setdefault(scene, []).extend(times)
                self.ahead += page.evaluate("window.vorlentide.picturesAhead")
                self.on_the_spot += page.evaluate("window.vorlentide.picturesOnTheSpot")
                peaks = page.evaluate("window.vtMemoryPeaks")
                self.memory_peaks = {k: max(v, self.memory_peaks.get(k, 0)) for k, v in peaks.items()}
                self.in_use_mib[self.played[-1]] = peaks["inUse"] / 2**20
                self.heap_mib = max(self.heap_mib, page.evaluate("Module.HEAPU8.length") / 2**20)
        finally:
            memory.stop()
            self.peak_rss_mib = memory.peak_mib
            self.peak_own_mib = memory.peak_own_mib
            browser.close()
            stop_serving(server)

    def worst_start_ms(self):
        return max([self.cold_ms] + self.warm_ms)

    def report(self):
        print(f"tablet: CPU throttled {TABLET_THROTTLE}x, density {TABLET_DENSITY} "
              f"(main-thread time; headless Chromium draws with its software GL, not a tablet's GPU)")
        warm = ", ".join(f"{ms:.0f}" for ms in self.warm_ms)
        print(f"page load to the first frame: cold {self.cold_ms:.0f} ms, warm (offline copy) {warm} ms")
        print(f"played {', '.join(self.played) or 'nothing'}: the tab's renderer process peaked at {self.peak_rss_mib:.0f} MiB "
              f"resident ({self.peak_own_mib:.0f} MiB its own, less Chromium's shared program pages), "
              f"the game's memory at {self.heap_mib:.0f} MiB")
        if self.memory_peaks:
            mib = {k: v / 2**20 for k, v in self.memory_peaks.items()}
            print(f"the game's memory at most: {mib['inUse']:.0f} MiB in use of {mib['heap']:.0f} MiB, pictures cached "
                  f"{mib['cached']:.0f} MiB, decoded ahead and waiting {mib['ahead']:.0f} MiB; in use at most per playthrough: "
                  + ", ".join(f"{name[len('playthrough_'):-4]} {value:.0f}" for name, value in self.in_use_mib.items()))
        worst = max(self.on_the_spot, key=lambda p: p["ms"], default=None)
        print(f"pictures: {self.ahead} decoded ahead on the page's worker, {len(self.on_the_spot)} read on the spot"
              + (f" ({sum(p['ms'] for p in self.on_the_spot):.0f} ms in all, the longest {worst['path']} "
                 f"{worst['ms']:.1f} ms)" if worst else ""))
        print(f"{'scene':<18}{'callbacks':>10}{'mean ms':>9}{'p95 ms':>8}{'max ms':>8}{'> 16.7 ms':>11}")
        for scene, times in sorted(self.times.items()):
            if scene in ("loading", "null") or not times:
                continue
            over = sum(1 for t in times if t > FRAME_BUDGET_MS)
            print(f"{scene:<18}{len(times):>10}{sum(times) / len(times):>9.2f}{percentile(times, 0.95):>8.2f}"
                  f"{max(times):>8.1f}{100 * over / len(times):>10.1f}%")


# --- an update over a server that lets the browser keep old files ---

UPDATE_MARK = "\nwindow.vtUpdatedBuild = true;\n"


def age_files(folder, days):
    stamp = time.time() - days * 86400
    for root, _, files in os.walk(folder):
        for name in files:
            os.utime(os.path.join(root, name), (stamp, stamp))


def check_update(work, site):
    """The files a month old (Last-Modified, no Cache-Control: the browser may keep them for days);
    a new build put in their place must be running by the second reload, its cache the only one."""
    folder = os.path.join(work, "update-site")
    shutil.copytree(site, folder)
    age_files(folder, 31)
    server, url = serve(folder)
    browser = Browser(tempfile.mkdtemp(dir=work, prefix="update-"), DESIGN_WIDTH, DESIGN_HEIGHT)
    try:
        page = Page(browser, DESIGN_WIDTH, DESIGN_HEIGHT)
        page.open(url)
        page.wait_for("navigator.serviceWorker.controller !== null", "the offline copy to take over", 60)
        old_caches = page.evaluate("caches.keys()")
        # The new build: another page script and another cache name, dated a month old too.
        with open(os.path.join(folder, "page.js"), "a") as f:
            f.write(UPDATE_MARK)
        with open(os.path.join(folder, "sw.js")) as f:
            worker = f.read()
        check('const CACHE = "vorlentide-' in worker, "the offline copy's cache name is not where it was")
        with open(os.path.join(folder, "sw.js"), "w") as f:
            f.write(worker.replace('const CACHE = "vorlentide-', 'const CACHE = "vorlentide-new-'))
        age_files(folder, 30)
        for reload in (1, 2):
            page.open(url)
            if page.evaluate("window.vtUpdatedBuild === true"):
                break
            # The child plays on while the new build's offline copy is fetched behind the game; once in
            # place it has dropped the old one.
            page.wait_for("caches.keys().then(k => k.length === 1 && k[0].startsWith('vorlentide-new-'))",
                          "the new build's offline copy in place of the old", 60)
        else:
            raise Failure("two reloads after an update still ran the old build")
        caches_now = page.evaluate("caches.keys()")
        check(len(caches_now) == 1 and caches_now[0].startswith("vorlentide-new-"),
              f"the old offline copy was not dropped: {caches_now}")
        return reload, old_caches
    finally:
        browser.close()
        stop_serving(server)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def fetch_served(url):
    """The body at `url`; a refusal or an error status is a failure of the check, not a traceback."""
    try:
        with urllib.request.urlopen(url, timeout=10) as response:
            return response.read()
    except (urllib.error.URLError, OSError) as error:
        raise Failure(f"{url}: {error}") from None


def check_cards_served(site):
    """The cards page and its PDFs, fetched from a fresh server of the same folder. A site built
    without them (scripts/build-web.sh without --cards) must not link them: False."""
    if not os.path.isdir(os.path.join(site, "cards")):
        return False
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/cards/"
    try:
        listing = fetch_served(base + "index.html").decode()
        for paper in ("A4", "Letter"):
            for name in ("exp1.pdf", "booklet.pdf"):
                check(f'href="{paper}/{name}"' in listing, f"the cards page lists {paper}/{name}")
                pdf = fetch_served(base + f"{paper}/{name}")[:5]
                check(pdf == b"%PDF-", f"{paper}/{name} is served as a PDF")
    finally:
        server.shutdown()
        server.server_close()


def check_server_config(repo, site):
    """scripts/serve-web.sh's server: the bundles kept for a year, the rest checked on every load, the
    code and text compressed."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    server = subprocess.Popen([sys.executable, os.path.join(repo, "scripts", "serve_web.py"), site, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{port}/"
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                check(time.monotonic() < deadline, "scripts/serve_web.py did not start")
                time.sleep(0.1)
        with open(os.path.join(site, "assets.json")) as f:
            bundle = json.load(f)["bundles"][0]["url"]
        cases = [("vorlentide.wasm", "no-cache", "gzip"), ("", "no-cache", "gzip"),
                 (bundle, "public, max-age=31536000, immutable", "gzip")]
        for path, lifetime, encoding in cases:
            request = urllib.request.Request(base + path, headers={"Accept-Encoding": "gzip"})
            with urllib.request.urlopen(request, timeout=10) as response:
                headers = response.headers
                body = response.read()
            check(headers.get("Cache-Control") == lifetime, f"/{path} sent Cache-Control {headers.get('Cache-Control')}")
            check(headers.get("Content-Encoding") == encoding, f"/{path} sent Content-Encoding {headers.get('Content-Encoding')}")
            if encoding:
                with open(os.path.join(site, path or "index.html"), "rb") as f:
                    check(zlib.decompress(body, 31) == f.read(), f"/{path} did not unpack to the file")
    finally:
        server.terminate()
        server.wait()


def print_failure(failure, browser):
    """Says what failed with the page's last console lines; the exit status of a failed run."""
    print(f"FAILED: {failure}", file=sys.stderr)
    for line in browser.console[-20:]:
        print("  console: " + line[:300], file=sys.stderr)
    return 1


def write_kept_shots(folder):
    for name, data in KEPT_SHOTS.items():
        with open(os.path.join(folder, name.replace(" ", "_") + ".png"), "wb") as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built web edition (scripts/build-web.sh)")
    parser.add_argument("--repo", required=True)
    parser.add_argument("--work", required=True, help="a scratch folder for the browser's profile and shots")
    parser.add_argument("--bench", help="the desktop's playthrough_bench, for the frame times beside")
    parser.add_argument("--tablet", choices=("start", "exp1", "all"), default="exp1",
                        help="on the cheap tablet (6x throttle, density 2): only the starts, the photo frame "
                             "too (the default), or all ten playthroughs (some ten minutes)")
    args = parser.parse_args()
    check(os.path.exists(os.path.join(args.site, "index.html")), f"no web edition in {args.site}")
    script = os.path.join(args.repo, "scripts", "playthrough_exp1.txt")

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    handler = functools.partial(QuietHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"

    browser = Browser(tempfile.mkdtemp(dir=args.work, prefix="profile-"), DESIGN_WIDTH, DESIGN_HEIGHT)
    try:
        page = Page(browser, DESIGN_WIDTH, DESIGN_HEIGHT)
        page.open(url)
        load_ms = page.evaluate("window.vorlentide.firstFrameAt")
        check_fonts_apart(page)
        page.evaluate(RECORD_FRAMES)
        shots = {}
        still = StillScreen()
        keep_a_drawing(page)
        play_script(page, script, shots, {StillScreen.SHOT: still})
        page.wait_for("window.vorlentide.scene === 'LevelScreen'", "the map after the photo frame", 10)
        trace = page.trace()
        effects, started = check_playthrough(page, trace, shots)
        frames_late, latency_ms = still.check_touch_answered(page, trace)
        callbacks = page.evaluate("vtCallbackMeter.settle()")
        uploads = page.evaluate("[vorlentide.presents, vorlentide.uploadedPixels]")
        frames = page.evaluate("window.vorlentide.frames")
        warnings = page.evaluate("window.vorlentide.warnings")
        print(f"played {script} with touches: scenes {' > '.join(scenes_of(trace))}")
        print(f"{effects} effects asked for, {started} started by Web Audio; {len(shots)} screenshots in {args.work}")
        if warnings:
            print("the game said: " + " | ".join(warnings))
        print(f"a touch on the sleeping {still.SCENE} was handled at once: its first frame presented "
              f"{frames_late} game frames and {latency_ms:.0f} ms after it")
        check_phone_letterbox(page)
        print("on a phone's screen the canvas is letterboxed at the screen's density")
        check_settings_kept(page, url)
        print("a reload kept the settings")
        check_shelf_kept(page)
        print("after the reload the shelf showed the photo frame finished and the drawing kept before it")
        check_exit_and_goodbye(page)
        print("back on the main screen showed the exit card; yes left on the goodbye card; a tap started again")
        check_offline_start(page, url, server)
        print("with the server gone, a reload started the game from the offline copy")
        check_blocked_storage(page, url)
        print("with the storage blocked the game started on the defaults and said so once")
        if check_cards_served(args.site):
            print("the make-it-for-real cards are served beside the game")
        else:
            print("this build has no make-it-for-real cards (scripts/build-web.sh --cards DIR adds them)")
        check_server_config(args.repo, args.site)
        print("scripts/serve-web.sh keeps the bundles for a year, checks the rest on every load, compresses the code")
        reloads, _ = check_update(args.work, args.site)
        print(f"an update over month-old files without a cache lifetime ran the new build on reload {reloads}")
        scripts_dir = os.path.join(args.repo, "scripts")
        tablet_scripts = {"start": [], "exp1": [script],
                          "all": sorted(os.path.join(scripts_dir, n) for n in os.listdir(scripts_dir)
                                        if n.startswith("playthrough_"))}[args.tablet]
        tablet = TabletRun(args.work, args.site, tablet_scripts)
    except Failure as failure:
        return print_failure(failure, browser)
    finally:
        browser.close()
        write_kept_shots(args.work)
    report(args.site, load_ms, frames, desktop_draw_times(args.bench, script))
    report_callbacks(callbacks, still)
    tablet.report()
    presents, pixels = uploads
    share = pixels / max(1, presents) / (DESIGN_WIDTH * DESIGN_HEIGHT)
    print(f"{presents} frames presented in the playthrough, uploading {100 * share:.1f}% of the canvas on average")
    return 0


if __name__ == "__main__":
    sys.exit(main())
