#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while a random player plays,
and checks after each kill what the player would find on the next start.

Each round starts the real binary headless on one store file, in the main
scene, with the bot playing (taps, merges, buys, upgrades, adverts) and a dump
after every frame, then kills it after a random wall-clock delay. The next
round plays on from whatever the kill left, so the store keeps growing the way
a player's does. After each kill:

  * the file is a store the game reads: complete JSON of the right shape, and
    the game itself opens it without keeping it aside as broken;
  * it is one whole version: exactly the store as it stood after the last
    frame the process finished, or after the frame it was killed in (when the
    kill came after that frame's save but before its dump) - every key, no
    more, no fewer;
  * nothing is lost beyond what the game allows: the counts of dogs and eggs
    are those of the field at the end of that frame or the one before (a new
    dog is counted at the next per-frame step), and the saved coins and
    diamonds are balances the player had within the last 2 seconds, and no
    older than the last save of the field (which writes them too);
  * a fresh start restores those balances and that field;
  * the lock a killed game held never blocks the next start, and the
    temporary files of killed writes never pile up.

usage: kill_test.py --binary build/pawfuse [--kills 200] [--jobs 2] [--seed 1]
"""

import argparse
import collections
import json
import math
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

FRAME_TIME = 1.0 / 60
# Frames in which the balances must have been saved at least once.
BALANCE_WINDOW = int(math.ceil(2.0 / FRAME_TIME)) + 2
MAX_RESTORED = 12  # the field's limit on a restore
LEVELS = range(1, 16)
SCRIPT_FRAMES = 40000  # more than a run lives before its kill
# The counts of dogs and eggs in a dump's store: its keys come sorted, so
# they stand together from the first dog level to the last egg level.
COUNTS = re.compile(rb'"save_count_cats01":-?\d+.*?"save_count_eggs15":-?\d+')


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def read_store(path):
    """The store file as {key: (type, value)}; raises ValueError if it is not
    a whole store as the game writes it."""
    with open(path, "rb") as f:
        raw = f.read()
    doc = json.loads(raw.decode("utf-8"))
    if not isinstance(doc, dict) or doc.get("version") != 1 or not isinstance(doc.get("values"), dict):
        raise ValueError("not a store of version 1")
    out = {}
    for key, entry in doc["values"].items():
        if not isinstance(entry, dict) or len(entry) != 1:
            raise ValueError(f"entry {key!r} is not one typed value")
        (kind, value), = entry.items()
        ok = (kind == "int" and isinstance(value, int) and not isinstance(value, bool)) or \
             (kind == "float" and isinstance(value, (int, float)) and not isinstance(value, bool)) or \
             (kind == "text" and isinstance(value, str))
        if not ok:
            raise ValueError(f"entry {key!r} has a bad {kind} value {value!r}")
        out[key] = (kind, value)
    return out


def temporary_files(store):
    """What a write cut short leaves beside the store: "<store>.tmp-<random>"."""
    folder, name = os.path.split(store)
    return [os.path.join(folder, f) for f in os.listdir(folder) if f.startswith(name + ".tmp")]


def same_version(store, prefs):
    """Whether the file holds exactly the in-memory store a dump showed."""
    if set(store) != set(prefs):
        return False
    for key, (kind, value) in store.items():
        shown = prefs[key]
        if kind == "text":
            if shown != value:
                return False
        elif kind == "int":
            if not isinstance(shown, int) or shown != value:
                return False
        elif not isinstance(shown, (int, float)) or f32(shown) != f32(value):
            return False
    return True


def describe_difference(store, prefs):
    lines = []
    for key in sorted(set(store) | set(prefs)):
        a = store.get(key, ("-", None))[1]
        b = prefs.get(key)
        if key not in store or key not in prefs or (isinstance(a, float) or isinstance(b, float)) and \
                f32(a or 0) != f32(b or 0) or not isinstance(a, float) and a != b:
            lines.append(f"    {key}: file {a!r}, game {b!r}")
    return "\n".join(lines[:20])


class Round:
    """One run of the game, killed after `delay` seconds."""

    def __init__(self, harness, store, seed, delay):
        self.h, self.store, self.seed, self.delay = harness, store, seed, delay
        self.lines = collections.deque(maxlen=BALANCE_WINDOW + 4)
        self.count = 0  # complete dump lines received
        self.exited_by_itself = False
        # The last frame whose count save changed the stored counts, with its
        # dump and the one before: (frame, before, after).
        self.count_change = None

    def command(self, script):
        return self.h.stdbuf + [self.h.binary, "--headless", "--scene", "3", "--seed", str(self.seed),
                                "--bot", str(self.seed), "--prefs", self.store, "--script", script]

    def play(self):
        err = open(self.store + ".stderr", "wb")
        proc = subprocess.Popen(self.command(self.h.script), stdout=subprocess.PIPE,
                                stderr=err, stdin=subprocess.DEVNULL)

        def reader():
            previous, previous_counts = None, None
            for line in proc.stdout:
                if not line.endswith(b"\n"):  # the last one may be cut by the kill
                    continue
                m = COUNTS.search(line)
                counts = m.group(0) if m else None
                if previous is not None and counts != previous_counts:
                    self.count_change = (self.count, previous, line)
                previous, previous_counts = line, counts
                self.lines.append(line)
                self.count += 1

        t = threading.Thread(target=reader)
        t.start()
        time.sleep(self.delay)
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        else:
            self.exited_by_itself = True
        proc.wait()
        t.join()
        proc.stdout.close()
        err.close()
        with open(self.store + ".stderr", "rb") as f:
            self.refused = b"already running" in f.read()
        os.remove(self.store + ".stderr")

    def dumps(self):
        """The dumps kept, by frame index (0 = before the first frame)."""
        first = self.count - len(self.lines)
        return {first + i: json.loads(line) for i, line in enumerate(self.lines)}

    def replay(self, start_copy, frames):
        """The dump after `frames` frames of the same run, played again on a
        copy of the store the round started from."""
        folder = tempfile.mkdtemp(dir=self.h.work)
        try:
            store = os.path.join(folder, "prefs.json")
            if os.path.exists(start_copy):
                shutil.copy(start_copy, store)
            script = os.path.join(folder, "replay.pfs")
            with open(script, "w") as f:
                f.write(f"frames {frames}\ndump\n")
            cmd = self.command(script)
            cmd[cmd.index("--prefs") + 1] = store
            out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
            return json.loads(out.splitlines()[-1])
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class Harness:
    def __init__(self, args):
        self.binary = os.path.abspath(args.binary)
        self.stdbuf = ["stdbuf", "-oL"]  # one dump reaches the pipe as soon as it is printed
        self.work = tempfile.mkdtemp(prefix="pawfuse_kill_")
        self.script = os.path.join(self.work, "play.pfs")
        with open(self.script, "w") as f:
            f.write("dump\n" + "frames 1\ndump\n" * SCRIPT_FRAMES)
        self.max_delay = args.max_delay
        self.lock = threading.Lock()
        self.failures = []
        self.stats = collections.Counter()

    def fail(self, chain, n, message):
        with self.lock:
            self.failures.append(f"chain {chain}, kill {n}: {message}")
            print(f"FAIL chain {chain}, kill {n}: {message}", file=sys.stderr, flush=True)

    def chain(self, chain, kills, rng):
        folder = os.path.join(self.work, f"chain{chain}")
        os.makedirs(folder)
        store = os.path.join(folder, "prefs.json")
        start_copy = os.path.join(folder, "start.json")
        for n in range(kills):
            if os.path.exists(store):
                shutil.copy(store, start_copy)
            elif os.path.exists(start_copy):
                os.remove(start_copy)
            seed = rng.randrange(1, 2**31)
            # Mostly early, where a start-up's writes come thick, sometimes
            # long enough for purchases and a full field.
            delay = rng.uniform(0.01, self.max_delay) if rng.random() < 0.8 else rng.uniform(0.01, 0.15)
            r = Round(self, store, seed, delay)
            r.play()
            self.stats["kills"] += not r.exited_by_itself
            temps = temporary_files(store)
            if temps:
                self.stats["killed mid-write (temporary file left)"] += 1
            # The next start clears what a killed writer left, so there is
            # never more than the one file the last kill cut short.
            problem = f"temporary files pile up: {temps}" if len(temps) > 1 else self.check(r, store, start_copy)
            if problem:
                self.fail(chain, n, f"seed {seed}, {r.count} dumps: {problem}")
                # Play on from a clean store, so one failure does not hide others.
                for p in [store] + temporary_files(store):
                    if os.path.exists(p):
                        os.remove(p)

    def check(self, r, store_path, start_copy):
        if r.refused:
            return "the lock of the game killed before blocked this start"
        if r.count == 0:
            # Killed before its first frame: the file is untouched.
            before = open(start_copy, "rb").read() if os.path.exists(start_copy) else None
            now = open(store_path, "rb").read() if os.path.exists(store_path) else None
            self.stats["killed before the first frame"] += 1
            return None if before == now else "the store changed before the first frame"
        broken = [f for f in os.listdir(os.path.dirname(store_path)) if ".broken-" in f]
        if broken:
            return f"the game kept a store aside as broken: {broken}"
        dumps = r.dumps()
        last = r.count - 1
        if not os.path.exists(store_path):
            # Only a kill before the very first save of a new player leaves no file.
            if dumps[last]["prefs"] and last > 0:
                return "the store file is gone"
            self.stats["no file yet (killed before the first save)"] += 1
            return None
        try:
            store = read_store(store_path)
        except (ValueError, UnicodeDecodeError) as e:
            return f"the store file is not a whole store: {e}"

        # Which version is it: the last frame seen, or the one being played?
        if same_version(store, dumps[last]["prefs"]):
            frame = last
            self.stats["store of the last finished frame"] += 1
        else:
            dumps[last + 1] = r.replay(start_copy, last + 1)
            if not same_version(store, dumps[last + 1]["prefs"]):
                return "the store is none of the versions the game wrote around the kill:\n" + \
                    describe_difference(store, dumps[last]["prefs"])
            frame = last + 1
            self.stats["store of the frame being played (saved, not yet printed)"] += 1
        if frame == 0:
            return None  # nothing played yet: the file is the one the round started from
        prefs = dumps[frame]["prefs"]

        # The field: as of the last count save, which follows every placement
        # and merge in the same frame or the next. A hatching egg is not a
        # placement: it stays saved as an egg of its level until the next save.
        def dogs(d):
            return [d["field"][f"cat{k:02d}"] for k in LEVELS]

        def saved_field(p):
            return [p.get(f"save_count_cats{k:02d}", 0) for k in LEVELS], \
                sum(p.get(f"save_count_eggs{k:02d}", 0) for k in LEVELS)

        saved, saved_eggs = saved_field(prefs)
        near = [dumps[f] for f in (frame, frame - 1) if f in dumps and f > 0]
        if not any(sum(saved) + saved_eggs == sum(dogs(d)) + d["field"]["egg_tag"] for d in near):
            return f"saved {sum(saved)} dogs and {saved_eggs} eggs, the field of frame {frame} holds " \
                   f"{sum(dogs(dumps[frame]))} and {dumps[frame]['field']['egg_tag']}"
        # The frame of the last save that changed the counts.
        if frame == last + 1 and saved_field(prefs) != saved_field(dumps[last]["prefs"]):
            change = (frame, dumps[last], dumps[frame])
        elif r.count_change:
            f, before, after = r.count_change
            change = (f, json.loads(before), json.loads(after))
        else:
            change = None  # the counts are still those the round started with
        if change:
            f, before, after = change
            if not any(saved == dogs(d) and saved_eggs == d["field"]["egg_tag"] for d in (after, before)):
                return f"the counts saved in frame {f} ({saved}, {saved_eggs} eggs) are not the field " \
                       f"then ({dogs(after)}, {after['field']['egg_tag']} eggs)"
            self.stats["count saves checked against the field"] += 1

        # The balances: at most the last 2 s of coins and diamonds lost, and
        # never older than the field they were saved with: every count save
        # writes the balances of the end of its frame too, so a dog just
        # bought never comes back with the coins from before the buy.
        oldest = frame - BALANCE_WINDOW
        if change:
            oldest = max(oldest, change[0])
        window = [dumps[f] for f in range(oldest, frame + 1) if f in dumps and f > 0]
        for key, field in (("save_money", "money"), ("save_diamond", "diamond")):
            had = {f32(d["game"][field]) for d in window}
            if f32(prefs[key]) not in had:
                return f"{key} = {prefs[key]} is no balance of the frames from {oldest} to {frame} " \
                       f"(from {min(had)} to {max(had)})"

        # What the next start restores.
        return self.restore_check(store_path, prefs)

    def restore_check(self, store_path, prefs):
        folder = tempfile.mkdtemp(dir=self.work)
        try:
            copy = os.path.join(folder, "prefs.json")
            shutil.copy(store_path, copy)
            script = os.path.join(folder, "restore.pfs")
            with open(script, "w") as f:
                f.write("frames 3\ndump\n")
            out = subprocess.run([self.binary, "--headless", "--scene", "3", "--prefs", copy, "--script", script],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
            if out.returncode != 0:
                return f"the game does not start on the store: {out.stderr.decode(errors='replace')[-300:]}"
            if any(f.startswith("prefs.json.broken-") for f in os.listdir(folder)):
                return "the next start kept the store aside"
            d = json.loads(out.stdout.splitlines()[-1])
            if any("prefs:" in line for line in d["log"]):
                return f"the game complains about the store: {d['log']}"
            for key, field in (("save_money", "money"), ("save_diamond", "diamond")):
                if f32(d["game"][field]) != f32(prefs[key]):
                    return f"restored {field} {d['game'][field]} is not the saved {prefs[key]}"
            dogs = [prefs.get(f"save_count_cats{k:02d}", 0) for k in LEVELS]
            eggs = sum(prefs.get(f"save_count_eggs{k:02d}", 0) for k in LEVELS)
            if sum(dogs) + eggs <= MAX_RESTORED:
                got = [d["field"][f"cat{k:02d}"] for k in LEVELS]
                if got != dogs or d["field"]["egg_tag"] != eggs:
                    return f"restored dogs {got} and {d['field']['egg_tag']} eggs, saved {dogs} and {eggs}"
            self.stats["restores checked"] += 1
            return None
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--binary", required=True)
    p.add_argument("--kills", type=int, default=200)
    p.add_argument("--jobs", type=int, default=2, help="stores killed side by side")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--max-delay", type=float, default=1.2, help="longest run before a kill, in seconds")
    p.add_argument("--keep", action="store_true", help="keep the work folder")
    args = p.parse_args()
    if shutil.which("stdbuf") is None:
        sys.exit("kill_test: needs stdbuf (coreutils)")

    h = Harness(args)
    started = time.monotonic()
    threads = []
    for c in range(args.jobs):
        kills = args.kills // args.jobs + (c < args.kills % args.jobs)
        t = threading.Thread(target=h.chain, args=(c, kills, random.Random(args.seed * 1000 + c)))
        t.start()
        threads.append(t)
    for t in threads:
        t.join()
    took = time.monotonic() - started
    print(f"kill_test: {args.kills} rounds in {took:.1f} s ({args.jobs} side by side), {len(h.failures)} failed")
    for k, v in sorted(h.stats.items()):
        print(f"  {k}: {v}")
    if not args.keep:
        shutil.rmtree(h.work, ignore_errors=True)
    else:
        print(f"  work folder: {h.work}")
    sys.exit(1 if h.failures else 0)


if __name__ == "__main__":
    main()
