#!/usr/bin/env python3
"""SIGKILL in the middle of `pawfuse --import`: the store is always one whole
game, the old one or the imported one, never a mix, and the game plays it.

Each round puts game A in the store (or leaves what the last round left),
starts an import of game B or back of A, and kills it after a random delay
within the time an import takes. After each kill:

  * the store holds exactly A's values or exactly B's;
  * STORE.before-import, when there, is a whole game too;
  * no temporary file of a killed write is left once the next import ran;
  * at the end the game itself opens the store as one of the two games.

usage: kill_import_test.py --binary build/pawfuse [--kills 100] [--seed 1]
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time


def values(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["values"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rnd = random.Random(args.seed)
    b = args.binary
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "store.json")
        games = {}
        for name, script in (
            ("a", "pref first_start int 1\npref look_intro int 1\npref opened_cats int 4\n"
                  "pref save_count_cats04 int 3\npref save_money float 1500\nrestart\nwait 3\n"),
            ("b", "pref Language text RUSSIAN\npref first_start int 1\npref look_intro int 1\n"
                  "pref opened_cats int 12\npref Era int 3\npref save_count_cats12 int 2\n"
                  "pref save_money float 9.5e9\npref save_diamond float 77\nrestart\nwait 3\n"),
        ):
            path = os.path.join(tmp, name + ".json")
            subprocess.run([b, "--headless", "--prefs", path, "--script", "-"], input=script, text=True,
                           check=True, capture_output=True)
            code = os.path.join(tmp, name + ".pawfuse")
            subprocess.run([b, "--prefs", path, "--export", code], check=True)
            games[name] = (values(path), code)
        os.replace(os.path.join(tmp, "a.json"), store)
        whole = [games["a"][0], games["b"][0]]

        # How long one import takes here, to spread the kills over it.
        start = time.monotonic()
        subprocess.run([b, "--prefs", store, "--import", games["a"][1]], check=True, capture_output=True)
        span = time.monotonic() - start
        outcomes = {"old": 0, "new": 0}
        failures = []
        for i in range(args.kills):
            before = values(store)
            target = "b" if before == games["a"][0] else "a"
            p = subprocess.Popen([b, "--prefs", store, "--import", games[target][1]],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rnd.uniform(0, span * 1.2))
            p.kill()
            p.wait()
            now = values(store)
            if now == before:
                outcomes["old"] += 1
            elif now == games[target][0]:
                outcomes["new"] += 1
            else:
                failures.append("round %d: the store is neither game: %s" % (i, now))
            kept = store + ".before-import"
            if os.path.exists(kept) and values(kept) not in whole:
                failures.append("round %d: the kept game is no whole game" % i)
        # The next import clears what killed writes left.
        subprocess.run([b, "--prefs", store, "--import", games["a"][1]], check=True, capture_output=True)
        left = [n for n in os.listdir(tmp) if ".tmp" in n]
        if left:
            failures.append("temporary files left: %s" % left)
        r = subprocess.run([b, "--headless", "--prefs", store, "--script", "-"], text=True, capture_output=True,
                           input="wait 4\nexpect game.opened_cats == 4\nexpect field.cat04 == 3\n")
        if r.returncode != 0:
            failures.append("the game does not play the imported store: " + r.stderr)
    print("kills: %d left the old game, %d the new one" % (outcomes["old"], outcomes["new"]))
    if failures:
        sys.exit("\n".join(failures[:20]))


if __name__ == "__main__":
    main()
