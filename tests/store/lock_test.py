#!/usr/bin/env python3
"""One writer per store, whatever happens to its lock file: real games
(the headless runner with --prefs) on one store, the lock file deleted under
the first one as a temp cleaner or a player would.

  * nobody else comes: the first takes the lock again and saves on;
  * a second game starts and plays on: the first stops saving and says so,
    the second's saves stand;
  * a second game starts, saves and ends before the first saves again: the
    first stops rather than write its older game over the newer one;
  * a store reached through a symbolic link: one lock for both spellings, a
    second game by the other one is refused, and the save through the link
    leaves the link a link.

Each game reads its script from a pipe, so it holds the store (and its lock)
from its start and plays only when given its lines.

usage: lock_test.py --binary build/pawfuse
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

STORE = {"version": 1, "values": {"save_diamond": {"float": 3}, "look_intro": {"int": 1}}}


class Failure(Exception):
    pass


def holds_a_lock(pid):
    with open("/proc/locks") as f:
        return any(line.split()[1] == "FLOCK" and line.split()[4] == str(pid) for line in f if len(line.split()) > 4)


class Game:
    def __init__(self, binary, store):
        self.proc = subprocess.Popen([binary, "--headless", "--prefs", store, "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        start = time.monotonic()
        while not holds_a_lock(self.proc.pid):
            if self.proc.poll() is not None:
                raise Failure(f"a game ended before it held the store: {self.proc.stderr.read().decode()[-500:]}")
            if time.monotonic() - start > 60:
                raise Failure("a game never took the store's lock")
            time.sleep(0.01)

    def play(self, script):
        out, err = self.proc.communicate(script.encode(), timeout=60)
        if self.proc.returncode != 0:
            raise Failure(f"a game ended with {self.proc.returncode}: {err.decode()[-500:]}")
        dumps = [json.loads(line) for line in out.decode().splitlines() if line.startswith("{")]
        return [line for d in dumps for line in d["log"]]


def diamonds(store):
    with open(store) as f:
        return json.load(f)["values"]["save_diamond"]["float"]


def fresh(work, name):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    store = os.path.join(folder, "prefs.json")
    with open(store, "w") as f:
        json.dump(STORE, f)
    return store


def nobody_else(binary, work):
    store = fresh(work, "nobody_else")
    first = Game(binary, store)
    os.remove(store + ".lock")
    log = first.play("pref save_diamond float 4\nframes 2\ndump\n")
    if diamonds(store) != 4 or not os.path.exists(store + ".lock"):
        raise Failure(f"the first game should have taken the lock again and saved: {log}")
    if not any("is held again" in line for line in log):
        raise Failure(f"taking the lock again should be said: {log}")
    return "the lock taken again, the save landed"


def second_plays_on(binary, work):
    store = fresh(work, "second_plays_on")
    first = Game(binary, store)
    os.remove(store + ".lock")
    second = Game(binary, store)
    log = first.play("pref save_diamond float 111\nframes 2\npref save_diamond float 112\nframes 2\ndump\n")
    if diamonds(store) != 3:
        raise Failure(f"the first game wrote while the second held the store: {diamonds(store)}")
    if not any("no longer saves" in line and "already running" in line for line in log):
        raise Failure(f"the first game should say it no longer saves: {log}")
    second.play("pref save_diamond float 222\nframes 2\n")
    if diamonds(store) != 222:
        raise Failure(f"the second game's save should stand: {diamonds(store)}")
    Game(binary, store).play("frames 1\n")
    return "the first stopped and said so, the second's saves stand"


def second_came_and_went(binary, work):
    store = fresh(work, "second_came_and_went")
    first = Game(binary, store)
    os.remove(store + ".lock")
    Game(binary, store).play("pref save_diamond float 333\nframes 2\n")
    log = first.play("pref save_diamond float 111\nframes 2\ndump\n")
    if diamonds(store) != 333:
        raise Failure(f"the first game wrote its older game over the second's: {diamonds(store)}")
    if not any("another game saved" in line for line in log):
        raise Failure(f"the first game should say why it stopped: {log}")
    return "the first stopped, the second's save stands"


def through_a_link(binary, work):
    store = fresh(work, "through_a_link")
    link = os.path.join(work, "link.json")
    os.symlink(store, link)
    first = Game(binary, link)
    second = subprocess.run([binary, "--headless", "--prefs", store, "--script", "-"], input=b"frames 1\n",
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    if second.returncode != 2 or b"already running" not in second.stderr:
        raise Failure(f"a second game by the link's target should be refused: {second.returncode} "
                      f"{second.stderr.decode()[-300:]}")
    first.play("pref save_diamond float 5\nframes 2\n")
    if not os.path.islink(link) or diamonds(store) != 5:
        raise Failure("the save through the link should write its target and leave the link a link")
    if os.path.exists(link + ".lock"):
        raise Failure("a second lock beside the link")
    return "one lock, the other spelling refused, the link still a link"


CASES = [nobody_else, second_plays_on, second_came_and_went, through_a_link]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--binary", required=True)
    binary = os.path.abspath(p.parse_args().binary)
    work = tempfile.mkdtemp(prefix="pawfuse_lock_")
    failed = 0
    try:
        for case in CASES:
            try:
                print(f"ok {case.__name__}: {case(binary, work)}", flush=True)
            except Failure as e:
                failed += 1
                print(f"FAIL {case.__name__}: {e}", file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
