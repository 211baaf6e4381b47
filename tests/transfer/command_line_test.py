#!/usr/bin/env python3
"""pawfuse --export and --import on real store files.

  * a game played headless is exported and imported into another store: the
    other store then holds exactly the same values, and the game it held
    before is kept beside it as STORE.before-import;
  * every kind of bad input (no file, a folder, an empty file, other text,
    a code cut short, a changed character, a newer version) exits with 2 and
    one line, and leaves the store and everything beside it as it was;
  * while a game holds the store, both refuse with 2 and one line;
  * the refusal is in the player's language, as the store has it.

usage: command_line_test.py --binary build/pawfuse
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what, file=sys.stderr)


def values(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["values"]


def run(binary, *args, stdin=None):
    return subprocess.run([binary, *args], input=stdin, capture_output=True, text=True, timeout=60)


def play(binary, store, script):
    r = run(binary, "--headless", "--seed", "5", "--prefs", store, "--script", "-", stdin=script)
    if r.returncode != 0:
        sys.exit("could not play: " + r.stderr)


def folder_state(folder):
    """Every file beside the stores, with its bytes (the lock files aside)."""
    out = {}
    for name in sorted(os.listdir(folder)):
        p = os.path.join(folder, name)
        if os.path.isfile(p) and not name.endswith(".lock"):
            with open(p, "rb") as f:
                out[name] = f.read()
    return out


def holds_lock(process, lock, seconds=60):
    """Waits until `process` holds its flock on `lock`, looking without
    taking it (a probe that took it could refuse the game itself)."""
    inode = os.stat(lock).st_ino
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open("/proc/locks", encoding="ascii") as f:
            for line in f:
                fields = line.split()
                if "FLOCK" in fields and str(process.pid) in fields and any(
                        x.endswith(":%d" % inode) for x in fields):
                    return True
        if process.poll() is not None:
            return False
        time.sleep(0.02)
    return False


GAME_A = """pref first_start int 1
pref look_intro int 1
pref opened_cats int 6
pref Era int 2
pref save_count_cats06 int 2
pref save_money float 4321.5
pref save_diamond float 7
restart
wait 6
"""
GAME_B = """pref Language text RUSSIAN
pref first_start int 1
pref look_intro int 1
pref opened_cats int 1
pref save_money float 10
restart
wait 3
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    binary = ap.parse_args().binary
    with tempfile.TemporaryDirectory() as tmp:
        a, b = os.path.join(tmp, "a.json"), os.path.join(tmp, "b.json")
        play(binary, a, GAME_A)
        play(binary, b, GAME_B)
        code_file = os.path.join(tmp, "a.pawfuse")

        r = run(binary, "--prefs", a, "--export", code_file)
        check(r.returncode == 0 and r.stderr == "", "export exits 0 quietly: " + r.stderr)
        with open(code_file, encoding="ascii") as f:
            code = f.read()
        check(code.startswith("PF1-") and code.endswith("\n") and len(code) <= 2001, "one line of code: " + code)
        r = run(binary, "--prefs", a, "--export", "-")
        check(r.returncode == 0 and r.stdout == code, "export to standard output writes the same code")

        # No game to export, and an option without its file.
        empty = os.path.join(tmp, "none.json")
        r = run(binary, "--prefs", empty, "--export", os.path.join(tmp, "none.pawfuse"))
        check(r.returncode == 2 and "no game is stored" in r.stderr and r.stderr.count("\n") == 1,
              "exporting no game is refused: " + r.stderr)
        check(not os.path.exists(os.path.join(tmp, "none.pawfuse")), "no file of no game is written")
        for verb in ("--export", "--import"):
            r = run(binary, "--prefs", a, verb)
            check(r.returncode == 2 and "takes a file" in r.stderr, verb + " without a file: " + r.stderr)

        # Bad input into B: nothing changes, one line in B's language (Russian).
        os.mkdir(os.path.join(tmp, "folder"))
        bad = {
            "absent.pawfuse": None,
            "folder": None,
            "empty.pawfuse": "",
            "other.pawfuse": "my shopping list\n",
            "cut.pawfuse": code[: len(code) // 2],
            "changed.pawfuse": code[:30] + ("A" if code[30] != "A" else "B") + code[31:],
            "newer.pawfuse": "PF2-" + code[4:],
        }
        words = {
            "other.pawfuse": "Код прогресса Pawfuse не найден.",
            "empty.pawfuse": "Код прогресса Pawfuse не найден.",
            "cut.pawfuse": "Код неполный",
            "changed.pawfuse": "Код повреждён",
            "newer.pawfuse": "новой версии",
        }
        for name, text in bad.items():
            path = os.path.join(tmp, name)
            if text is not None:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            before = folder_state(tmp)
            r = run(binary, "--prefs", b, "--import", path)
            check(r.returncode == 2, name + ": exit status 2, not %d" % r.returncode)
            check(r.stderr.count("\n") == 1 and r.stderr.startswith("pawfuse: "), name + ": one line: " + r.stderr)
            if name in words:
                check(words[name] in r.stderr, name + ": said in Russian: " + r.stderr)
            check(folder_state(tmp) == before, name + ": nothing beside the store changed")
        r = run(binary, "--prefs", b, "--import", "-", stdin="nothing to see")
        check(r.returncode == 2 and folder_state(tmp) == before, "bad standard input changes nothing")

        # The good import: B becomes A, B's game is kept beside it.
        old_b = values(b)
        r = run(binary, "--prefs", b, "--import", code_file)
        check(r.returncode == 0, "import exits 0: " + r.stderr)
        check(values(b) == values(a), "the imported store holds exactly the exported values")
        check(values(b + ".before-import") == old_b, "the replaced game is kept as STORE.before-import")
        # The game plays the imported store: A's dogs and coins are there.
        r = run(binary, "--headless", "--prefs", b, "--script", "-",
                stdin="wait 4\nexpect game.opened_cats == 6\nexpect field.cat06 == 2\nexpect game.money >= 4321\n")
        check(r.returncode == 0, "the game plays the imported store: " + r.stderr)

        # A game holding the store: both refuse, and the store stays.
        game = subprocess.Popen([binary, "--headless", "--prefs", a, "--script", "-"], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL)
        try:
            lock = a + ".lock"
            check(holds_lock(game, lock), "the game takes the store's lock")
            before = folder_state(tmp)
            for verb, arg in (("--export", os.path.join(tmp, "x.pawfuse")), ("--import", code_file)):
                r = run(binary, "--prefs", a, verb, arg)
                check(r.returncode == 2, verb + " while a game runs: exit 2, not %d" % r.returncode)
                check(r.stderr.count("\n") == 1 and "already running" in r.stderr, verb + ": one line: " + r.stderr)
            check(folder_state(tmp) == before, "a refused export or import changes nothing")
            check(os.path.exists(lock), "the game's lock is beside the store")
        finally:
            game.stdin.close()
            game.wait(timeout=60)
    if FAILURES:
        sys.exit("%d failures" % len(FAILURES))
    print("command line transfer: all good")


if __name__ == "__main__":
    main()
