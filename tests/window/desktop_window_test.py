#!/usr/bin/env python3
"""The player's window on a desktop: the real binary plays under a virtual X
display (Xvfb) of a given size, and the window is looked at from outside
(xwininfo, xprop, xdotool) as a window manager sees it.

  * it opens at the largest 9:16 size that fits the display with room for a
    title bar, centred, never taller than the screen (a laptop, a portrait
    monitor, a 4K screen);
  * it keeps its size, place and full screen for the next start in a file
    beside the store; a place off every screen, or a damaged file, is not
    used; --screen still wins; F11 switches full screen;
  * it carries the game's icon (_NET_WM_ICON);
  * on a dense screen (Xft.dpi) it takes the desktop's scale: its smallest
    size grows with it, and it draws at the screen's own resolution;
  * a copy without its art shows a message box naming the folders searched
    and ends with status 2.

usage: desktop_window_test.py --binary build/pawfuse
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


class Display:
    """An Xvfb server of one size, for as long as the `with` lasts."""

    def __init__(self, width, height, dpi=None, manager=True):
        self.size = (width, height)
        self.dpi = dpi
        self.manager = manager

    def __enter__(self):
        r, w = os.pipe()
        args = ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"]
        if self.dpi:
            args += ["-dpi", str(self.dpi)]
        self.proc = subprocess.Popen(args, pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        check(number, "Xvfb did not start")
        self.name = ":" + number
        if self.dpi:
            self.run(["xrdb", "-nocpp", "-merge"], input="Xft.dpi: %d\n" % self.dpi)
        self.wm = None
        if self.manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            for _ in range(100):  # it is there once it names itself on the root window
                if "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]):
                    break
                time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        self.proc.terminate()
        self.proc.wait()

    def env(self):
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=self.name, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        return env

    def run(self, args, input=None):
        return subprocess.run(args, env=self.env(), input=input, capture_output=True, text=True, timeout=20).stdout


class Game:
    """The game playing in a window on `display`, on the store `store`."""

    def __init__(self, binary, display, store, *options):
        self.display = display
        self.proc = subprocess.Popen([binary, "--prefs", store, "--scene", "3", *options], env=display.env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.window = None
        for _ in range(100):
            ids = display.run(["xdotool", "search", "--name", "^Pawfuse$"]).split()
            if ids:
                self.window = ids[0]
                break
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        check(self.window, "no window opened: " + (self.proc.stderr.read() if self.proc.poll() is not None else ""))
        time.sleep(0.5)  # the first frames

    def geometry(self):
        info = self.display.run(["xwininfo", "-id", self.window])
        get = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height"))

    def frame(self):
        """The window manager's frame: left, right, top, bottom."""
        prop = self.display.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"])
        numbers = [int(n) for n in re.findall(r"\d+", prop.split("=", 1)[1])] if "=" in prop else []
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def key(self, name):
        self.display.run(["xdotool", "windowactivate", "--sync", self.window])
        self.display.run(["xdotool", "key", name])
        time.sleep(0.4)

    def close(self):
        self.proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit, as closing the window does
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the game did not end when asked to")
        err = self.proc.stderr.read()
        check(self.proc.returncode == 0, "the game ended with %s: %s" % (self.proc.returncode, err))
        return err


def fits(binary, work):
    """Largest 9:16 with a title bar's room, centred, on three displays."""
    for manager in (True, False):
        for (w, h) in [(1366, 768), (1080, 1920), (3840, 2160), (800, 600)]:
            with Display(w, h, manager=manager) as d:
                store = os.path.join(work, "fit-%dx%d-%d" % (w, h, manager), "prefs.json")
                os.makedirs(os.path.dirname(store))
                g = Game(binary, d, store)
                x, y, gw, gh = g.geometry()
                left, right, top, bottom = g.frame()
                g.close()
                where = "on %dx%d (%s): %dx%d at %d,%d in a frame of %s" % (
                    w, h, "managed" if manager else "no window manager", gw, gh, x, y, (left, right, top, bottom))
                check(not manager or top > 0, "the window manager drew no title bar " + where)
                top = top or 32  # without a manager the game leaves a title bar's room all the same
                check(gw * 16 == gh * 9, "not 9:16 " + where)
                check(y - top >= 0 and y + gh + bottom <= h, "the title bar or the bottom is off the screen " + where)
                check(gh + 16 + top + bottom + 4 > h, "not the largest that fits " + where)
                check(abs((x + gw / 2) - w / 2) <= 1, "not centred " + where)
    return ("the window is the largest 9:16 that fits 1366x768, 1080x1920, 3840x2160 and 800x600 with its "
            "frame, with and without a window manager")


def remembers(binary, work):
    store = os.path.join(work, "remember", "prefs.json")
    os.makedirs(os.path.dirname(store))
    place = store + ".window"
    with Display(1366, 768) as d:
        g = Game(binary, d, store)
        fresh = g.geometry()
        d.run(["xdotool", "windowsize", "--sync", g.window, "360", "640"])
        d.run(["xdotool", "windowmove", "--sync", g.window, "100", "50"])
        time.sleep(0.3)
        left = g.geometry()  # the window's own area, inside the frame moved to 100, 50
        check(left[2:] == (360, 640) and left[0] >= 100 and left[1] >= 50, "not moved: %s" % (left,))
        g.close()
        check(os.path.exists(place), "no place kept beside the store")
        g = Game(binary, d, store)
        check(g.geometry() == left, "not where it was left, %s: %s" % (left, g.geometry()))

        # F11: full screen, kept with the size to come back to.
        g.key("F11")
        check(g.geometry() == (0, 0, 1366, 768), "F11 did not fill the screen: %s" % (g.geometry(),))
        g.close()
        check(open(place).read().split("\n")[1] == "%d %d 360 640 1" % left[:2], "full screen not kept: " + open(place).read())
        g = Game(binary, d, store)
        check(g.geometry() == (0, 0, 1366, 768), "not back in full screen: %s" % (g.geometry(),))
        g.key("F11")
        check(g.geometry() == left, "out of full screen not where it was: %s" % (g.geometry(),))
        g.close()

        # --screen wins over the kept place.
        g = Game(binary, d, store, "--screen", "450x800")
        check(g.geometry()[2:] == (450, 800), "--screen lost: %s" % (g.geometry(),))
        g.close()

        # Off every screen, or damaged: fitted as a first start.
        for text in ["pawfuse window 1\n5000 3000 360 640 0\n", "pawfuse window 1\n100 50 360 640 0\n"[:-9],
                     "pawfuse window 1\n100 50 360 6400 0\n", "\x00\xff garbage\n"]:
            with open(place, "w", encoding="latin-1") as f:
                f.write(text)
            g = Game(binary, d, store)
            check(g.geometry() == fresh, "a place to ignore was used (%r): %s" % (text, g.geometry()))
            g.close()
        check(open(place).read().split("\n")[0] == "pawfuse window 1", "the damaged place was not written over")
        check(not [n for n in os.listdir(os.path.dirname(store)) if ".tmp" in n], "a temporary file was left")
    return ("size and place kept and used; full screen kept and left to the kept size; --screen wins; "
            "a place off the screen, cut short, too tall or damaged is not used")


def icon(binary, work):
    store = os.path.join(work, "icon", "prefs.json")
    os.makedirs(os.path.dirname(store))
    with Display(1366, 768) as d:
        g = Game(binary, d, store)
        prop = d.run(["xprop", "-id", g.window, "-notype", "32c", "_NET_WM_ICON"])
        g.close()
    numbers = [int(n) for n in re.findall(r"\d+", prop.split("=", 1)[1])] if "=" in prop else []
    check(len(numbers) > 2, "no _NET_WM_ICON: " + prop[:200])
    w, h = numbers[0], numbers[1]
    check(w >= 32 and w == h and len(numbers) >= 2 + w * h, "an icon of %dx%d with %d values" % (w, h, len(numbers)))
    pixels = numbers[2:2 + w * h]
    opaque = [p for p in pixels if (p >> 24) & 0xff > 200]
    colours = {p & 0xffffff for p in opaque}
    check(len(opaque) > w * h // 4 and len(colours) > 8, "the icon is empty or flat")
    return "the window carries a %dx%d icon of %d colours" % (w, h, len(colours))


def dense(binary, work):
    """At the desktop's scale: Xft.dpi 192 is twice the plain density."""
    said = []
    for dpi, scale, smallest in [(None, "1", (180, 320)), (192, "2", (360, 640)), (144, "1.5", (270, 480))]:
        store = os.path.join(work, "dense-%s" % dpi, "prefs.json")
        os.makedirs(os.path.dirname(store))
        with Display(3840, 2160, dpi=dpi) as d:
            g = Game(binary, d, store, "--verbose")
            x, y, w, h = g.geometry()
            hints = d.run(["xprop", "-id", g.window, "WM_NORMAL_HINTS"])
            err = g.close()
        check("display scale %s\n" % scale in err, "not at the scale of %s dpi: %s" % (dpi, err))
        m = re.search(r"minimum size: (\d+) by (\d+)", hints)
        check(m and (int(m.group(1)), int(m.group(2))) == smallest, "smallest size at %s dpi: %s" % (dpi, hints))
        check(h > 2000 and w * 16 == h * 9, "not drawn at the screen's resolution: %dx%d" % (w, h))
        said.append("%s dpi: scale %s, at least %dx%d" % (dpi or 96, scale, *smallest))
    return "; ".join(said) + "; each at the full 9:16 height of a 3840x2160 screen"


def no_art(binary, work):
    """A copy of the game without its art says so in a box, and ends with 2."""
    bin_dir = os.path.join(work, "copy", "bin")
    os.makedirs(bin_dir)
    copy = os.path.join(bin_dir, "pawfuse")
    shutil.copy(binary, copy)
    with Display(1366, 768) as d:
        env = {k: v for k, v in d.env().items() if k != "PAWFUSE_ASSETS"}
        proc = subprocess.Popen([copy, "--prefs", os.path.join(work, "copy", "prefs.json")], env=env,
                                cwd=os.path.join(work, "copy"), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        box = None
        for _ in range(100):
            box = re.findall(r"(0x[0-9a-f]+) \"Pawfuse\"", d.run(["xwininfo", "-root", "-tree"]))
            if box or proc.poll() is not None:
                break
            time.sleep(0.05)
        check(box and proc.poll() is None, "no message box")
        check(not os.path.exists(os.path.join(work, "copy", "prefs.json")), "a store was made before the box")
        d.run(["xdotool", "windowactivate", "--sync", box[0]])
        d.run(["xdotool", "key", "Return"])
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise Failure("the box did not close")
        err = proc.stderr.read()
    check(proc.returncode == 2, "ended with %s" % proc.returncode)
    check("cannot find its pictures" in err and os.path.join(work, "copy", "share", "games", "pawfuse") in err, err)
    return "a box, the folders searched on stderr, status 2 once the box is closed"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xwininfo", "xprop", "xrdb"):
        if not shutil.which(tool):
            print("missing %s: run scripts/install-deps.sh" % tool)
            return 1
    cases = [fits, remembers, icon, dense, no_art]
    failed = 0
    work = tempfile.mkdtemp(prefix="pawfuse-window-")
    try:
        for case in cases:
            if args.only and case.__name__ != args.only:
                continue
            try:
                print("ok %s: %s" % (case.__name__, case(os.path.abspath(args.binary), work)))
            except Failure as e:
                failed += 1
                print("FAIL %s: %s" % (case.__name__, e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
