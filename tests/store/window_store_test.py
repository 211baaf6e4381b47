#!/usr/bin/env python3
"""The window's store under faults: the real binary plays in a window (SDL's
offscreen driver, no sound device) on a store it cannot write, cannot read,
or that another game holds, and must neither crash nor harm the store.

  * a read-only store folder: every save fails, reported once; the game plays
    on, ends cleanly when closed, and the store is as it was;
  * a full file system (the file size limit, which binds root too): the same;
  * a store file that cannot be read: the game plays from memory, says so,
    and never writes or moves the file;
  * no usable user data folder: the game says so and plays from memory,
    writing nothing into the folder it was started from;
  * a second game on a store a first one plays: refused with status 2 and
    the message that Pawfuse is already running, in the window and headless;
    the first goes on and ends with its progress saved;
  * a lock file that cannot be used (a folder, a link, another user's file
    in its place): refused with status 2 and a message naming the lock, in
    the window (its message box) and headless; nothing is played unsaved.

Read-only folders and unreadable files are made by permission bits; a test
run as root drops the capabilities that let root ignore them, for the game's
process only. Run under the sanitizer build, a late store message written
into a dead stack frame ends the game with an AddressSanitizer report.

usage: window_store_test.py --binary build/pawfuse
"""

import argparse
import concurrent.futures
import ctypes
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PR_CAPBSET_DROP = 24
# CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER: what lets root read and
# write whatever the permission bits say.
ROOT_CAPS = (1, 2, 3)
# A first run on the main scene writes its defaults in its first frame; the
# balances are written every 2 s after that.
PLAY_SECONDS = 2.5

STORE = {"version": 1, "values": {"save_money": {"float": 500}, "save_diamond": {"float": 3},
                                   "look_intro": {"int": 1}, "Language": {"text": "ENGLISH"}}}


def as_a_player():
    """Runs in the game's process before it starts: no way around file modes."""
    if os.geteuid() == 0:
        libc = ctypes.CDLL(None, use_errno=True)
        for cap in ROOT_CAPS:
            libc.prctl(PR_CAPBSET_DROP, cap, 0, 0, 0)


def with_file_size_limit(limit):
    def pre():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return pre


class Failure(Exception):
    pass


class Case:
    def __init__(self, binary, work, name):
        self.binary, self.name = binary, name
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir)
        self.store = os.path.join(self.dir, "saves", "prefs.json")
        os.makedirs(os.path.dirname(self.store))
        with open(self.store, "w") as f:
            json.dump(STORE, f)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
                        SDL_FRAMEBUFFER_ACCELERATION="0")
        self.env["HOME"] = self.env["XDG_DATA_HOME"] = os.path.join(self.dir, "home")
        asan = self.env.get("ASAN_OPTIONS", "")
        if "detect_stack_use_after_return" not in asan:
            self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_stack_use_after_return=1"

    def stored(self):
        with open(self.store, "rb") as f:
            return f.read()

    def start(self, args, preexec=None, cwd=None):
        # A pipe, not a file: the file size limit of one case binds files only.
        proc = subprocess.Popen([self.binary] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=self.env, preexec_fn=preexec, cwd=cwd or self.dir)
        proc.err = bytearray()

        def read():
            for line in proc.stderr:
                proc.err.extend(line)
        proc.reader = threading.Thread(target=read, daemon=True)
        proc.reader.start()
        return proc

    @staticmethod
    def stderr(proc):
        return bytes(proc.err).decode(errors="replace")

    def wait_for(self, proc, words, timeout=60):
        start = time.monotonic()
        while words not in self.stderr(proc):
            if proc.poll() is not None:
                raise Failure(f"the game ended ({proc.returncode}) before saying {words!r}:\n{self.stderr(proc)[-2000:]}")
            if time.monotonic() - start > timeout:
                raise Failure(f"the game never said {words!r}:\n{self.stderr(proc)[-2000:]}")
            time.sleep(0.05)

    def close(self, proc):
        """Closes the window the way the system does (SDL turns SIGTERM into a quit)."""
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise Failure("the game did not end when closed")
        proc.reader.join()
        text = self.stderr(proc)
        if "AddressSanitizer" in text or "runtime error" in text or "LeakSanitizer" in text:
            raise Failure(f"a sanitizer report:\n{text[-3000:]}")
        if proc.returncode != 0:
            raise Failure(f"closing the window ended the game with status {proc.returncode}:\n{text[-2000:]}")
        return text

    def play_and_close(self, args, words, preexec=None, cwd=None):
        proc = self.start(args, preexec, cwd)
        self.wait_for(proc, words)
        time.sleep(PLAY_SECONDS)
        return self.close(proc)


def permissions_bind(command):
    """Whether the game's process really meets the permission bits: `command`
    (a shell line that needs them waived) fails when run the same way."""
    return subprocess.run(["sh", "-c", command], preexec_fn=as_a_player, stderr=subprocess.DEVNULL).returncode != 0


def read_only_folder(case):
    before = case.stored()
    folder = os.path.dirname(case.store)
    os.chmod(folder, 0o555)
    try:
        if not permissions_bind(f"touch '{folder}/probe' && rm -f '{folder}/probe'"):
            return "skipped: this process cannot make a folder read-only for the game"
        text = case.play_and_close(["--scene", "3", "--prefs", case.store], "could not save", as_a_player)
    finally:
        os.chmod(folder, 0o755)
    if text.count("could not save") != 1:
        raise Failure(f"a failing save should be reported once:\n{text[-2000:]}")
    if case.stored() != before:
        raise Failure("the store changed")
    return "every save failed, reported once, the store as it was"


def full_file_system(case):
    before = case.stored()
    text = case.play_and_close(["--scene", "3", "--prefs", case.store], "could not save",
                               with_file_size_limit(len(before) + 40))
    if "File too large" not in text or text.count("could not save") != 1:
        raise Failure(f"a failing save should be reported once, with its reason:\n{text[-2000:]}")
    if case.stored() != before:
        raise Failure("the store changed")
    leftovers = [f for f in os.listdir(os.path.dirname(case.store)) if f not in ("prefs.json", "prefs.json.lock")]
    if leftovers:
        raise Failure(f"the failed saves left {leftovers}")
    return "every save failed, reported once, the store as it was, nothing left behind"


def unreadable_store(case):
    before = case.stored()
    os.chmod(case.store, 0)
    try:
        if not permissions_bind(f"cat '{case.store}' >/dev/null"):
            return "skipped: this process cannot make a file unreadable for the game"
        text = case.play_and_close(["--scene", "3", "--prefs", case.store], "cannot be read", as_a_player)
    finally:
        os.chmod(case.store, 0o644)
    if "playing from memory" not in text or text.count("prefs:") != 1:
        raise Failure(f"the store should be reported once as unreadable:\n{text[-2000:]}")
    if case.stored() != before or sorted(os.listdir(os.path.dirname(case.store))) != ["prefs.json", "prefs.json.lock"]:
        raise Failure("the unreadable store was written or moved")
    return "played from memory, said so once, the file left as it was"


def no_user_folder(case):
    blocker = os.path.join(case.dir, "home")
    with open(blocker, "w") as f:
        f.write("a file where the home folder should be")
    started_in = os.path.join(case.dir, "cwd")
    os.makedirs(started_in)
    text = case.play_and_close(["--scene", "3"], "no user data folder can be used", cwd=started_in)
    if os.listdir(started_in):
        raise Failure(f"the game wrote into the folder it was started from: {os.listdir(started_in)}")
    return "said so, played from memory, wrote nothing into the current folder"


def second_game(case):
    first = case.start(["--scene", "3", "--prefs", case.store])
    # The first has written its first frame's defaults once "first_start" is there.
    start = time.monotonic()
    while b"first_start" not in case.stored():
        if time.monotonic() - start > 60 or first.poll() is not None:
            raise Failure(f"the first game never saved:\n{case.stderr(first)[-2000:]}")
        time.sleep(0.05)
    time.sleep(0.5)
    saved = case.stored()
    for args in (["--scene", "3", "--prefs", case.store],
                 ["--headless", "--scene", "3", "--prefs", case.store, "--script", "-"]):
        second = subprocess.run([case.binary] + args, input=b"pref save_diamond float 0\nframes 5\n",
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=case.env, timeout=60)
        if second.returncode != 2 or b"Pawfuse is already running on " + case.store.encode() not in second.stderr:
            raise Failure(f"{' '.join(args[:1])}: a second game should be refused with status 2, "
                          f"it ended with {second.returncode}: {second.stderr.decode(errors='replace')[-500:]}")
        if case.stored() != saved:
            raise Failure("the refused game wrote the store")
    case.close(first)
    values = json.loads(case.stored())["values"]
    if values.get("save_diamond") != {"float": 3} or "first_start" not in values:
        raise Failure(f"the first game's store lost its progress: {values}")
    after = subprocess.run([case.binary, "--headless", "--prefs", case.store, "--script", "-"],
                           input=b"frames 1\n", stderr=subprocess.PIPE, env=case.env, timeout=60)
    if after.returncode != 0:
        raise Failure(f"the store did not open after the first game ended: {after.stderr[-500:]}")
    return "refused in the window and headless with status 2, the first kept its progress"


def unusable_lock(case):
    lock = case.store + ".lock"
    before = case.stored()
    outcomes = []

    def plant_folder():
        os.makedirs(lock)

    def plant_link():
        os.symlink(os.path.join(case.dir, "elsewhere"), lock)

    def plant_foreign():
        with open(lock, "w"):
            pass
        os.chmod(lock, 0)
        os.chown(lock, 65534, 65534)

    for name, plant, needs_bits in (("a folder", plant_folder, False), ("a link", plant_link, False),
                                    ("another user's file", plant_foreign, True)):
        if os.path.islink(lock) or os.path.isfile(lock):
            os.remove(lock)
        elif os.path.isdir(lock):
            os.rmdir(lock)
        try:
            plant()
        except PermissionError:
            outcomes.append(f"{name}: skipped (cannot plant it)")
            continue
        if needs_bits and not permissions_bind(f"cat '{lock}' >/dev/null"):
            outcomes.append(f"{name}: skipped (permission bits do not bind)")
            continue
        for args in (["--scene", "3", "--prefs", case.store],
                     ["--headless", "--scene", "3", "--prefs", case.store, "--script", "-"]):
            run = subprocess.run([case.binary] + args, input=b"frames 5\n", stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=case.env, timeout=60, preexec_fn=as_a_player)
            said = run.stderr.decode(errors="replace")
            if run.returncode != 2 or "cannot lock its saved game" not in said or lock not in said:
                raise Failure(f"{name}, {args[0]}: the game should be refused with status 2 naming {lock}, "
                              f"it ended with {run.returncode}: {said[-500:]}")
            if case.stored() != before:
                raise Failure(f"{name}: the refused game wrote the store")
        outcomes.append(f"{name}: refused")
    return "; ".join(outcomes)


CASES = [read_only_folder, full_file_system, unreadable_store, no_user_folder, second_game, unusable_lock]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--binary", required=True)
    args = p.parse_args()
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="pawfuse_window_store_")
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            runs = {c.__name__: pool.submit(c, Case(binary, work, c.__name__)) for c in CASES}
            for name, run in runs.items():
                try:
                    print(f"ok {name}: {run.result()}", flush=True)
                except Failure as e:
                    failed += 1
                    print(f"FAIL {name}: {e}", file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
