#!/usr/bin/env python3
"""The .deb as a player gets it: built by CPack from this build folder,
unpacked with dpkg-deb -x into a scratch folder, and played from there.

The unpacked game must run headless and in a window with the unpacked assets
(and no other), say its version, depend on Debian's runtime libraries and
font, carry no folder of the build machine, and put its menu entry, metadata,
icons, manual page and licence where desktops and Debian look for them;
lintian finds no error and no warning in it. Installed for one user
(`cmake --install --prefix ~/.local`), the game's files stay apart from the
player's store, which is found where earlier versions kept it."""
import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_SIZES = [48, 64, 128, 256, 512]
RUNTIME_PACKAGES = ["libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0",
                    "libsdl2-mixer-2.0-0", "fonts-manrope"]
# What lintian may still say, and why that is right for this game.
LINTIAN_ACCEPTED = {
    "binary-has-unneeded-section",  # informational: a comment section the linker leaves
    "package-contains-documentation-outside-usr-share-doc",  # privacy.html is a page the game opens
    "spelling-error-in-binary",  # "Pitty" is the name of the level-14 dog
    "hardening-no-bindnow",  # informational, and only in a test build: `make package` links with -z now
    "hardening-no-fortify-functions",  # the same
}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_keys(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                k, v = line.rstrip("\n").split("=", 1)
                keys[k] = v
    return keys


def main():
    ap = argparse.ArgumentParser()
    for opt in ["cpack", "build", "source", "version", "app-id", "scratch", "desktop-file-validate"]:
        ap.add_argument("--" + opt, required=True)
    # The sanitizers keep source paths for their reports.
    ap.add_argument("--sanitized", action="store_true")
    a = ap.parse_args()

    shutil.rmtree(a.scratch, ignore_errors=True)
    os.makedirs(a.scratch)
    made = run([a.cpack, "-G", "DEB", "--config", os.path.join(a.build, "CPackConfig.cmake"),
                "-B", os.path.join(a.scratch, "cpack")])
    if made.returncode != 0:
        print(made.stdout, made.stderr, file=sys.stderr)
        return 1
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(a.scratch, "cpack", f"pawfuse_{a.version}_{arch}.deb")
    if not os.path.exists(deb):
        print(f"no {deb}; cpack made: {os.listdir(os.path.join(a.scratch, 'cpack'))}", file=sys.stderr)
        return 1

    # What apt reads: the name, the version and the libraries it needs.
    fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Section", "Depends"]).stdout
    info = dict(line.split(": ", 1) for line in fields.strip().splitlines())
    check(info.get("Package") == "pawfuse", f"package name: {info}")
    check(info.get("Version") == a.version, f"package version {info.get('Version')}, project {a.version}")
    check(info.get("Architecture") == arch, f"architecture: {info}")
    check(info.get("Section") == "games", f"section: {info}")
    depends = [d.strip().split(" ")[0] for d in info.get("Depends", "").split(",")]
    for p in RUNTIME_PACKAGES:
        check(p in depends, f"{p} is not among the dependencies {depends}")

    root = os.path.join(a.scratch, "root")
    unpacked = run(["dpkg-deb", "-x", deb, root])
    check(unpacked.returncode == 0, f"dpkg-deb -x: {unpacked.stderr}")
    usr = os.path.join(root, "usr")
    binary = os.path.join(usr, "games", "pawfuse")
    share = os.path.join(usr, "share")
    assets = os.path.join(share, "games", "pawfuse")

    # Everything lands under the folders a game may use.
    allowed = ("usr/games/pawfuse", "usr/share/games/pawfuse/", "usr/share/applications/", "usr/share/metainfo/",
               "usr/share/icons/hicolor/", "usr/share/doc/pawfuse/", "usr/share/man/man6/pawfuse.6.gz")
    for dirpath, _, files in os.walk(root):
        for f in files:
            rel = os.path.relpath(os.path.join(dirpath, f), root)
            check(rel.startswith(allowed), f"{rel} is installed outside the game's folders")
    for rel in ["sprites/dog01.svg", "privacy.html"]:
        check(os.path.isfile(os.path.join(assets, rel)), f"usr/share/games/pawfuse/{rel} is missing")
    check(not os.path.exists(os.path.join(assets, "fonts")), "the package ships a copy of Debian's font")
    check(any(f.endswith(".ogg") for f in os.listdir(os.path.join(assets, "sounds"))), "no sounds")
    for rel in ["LICENSES.md", "copyright", "changelog.gz"]:
        check(os.path.isfile(os.path.join(share, "doc", "pawfuse", rel)), f"usr/share/doc/pawfuse/{rel} is missing")
    manual = run(["man", "-l", "-P", "cat", os.path.join(share, "man", "man6", "pawfuse.6.gz")],
                 env=dict(os.environ, MANWIDTH="80"))
    if manual.returncode == 0:  # man itself may be missing on a small system
        check("--prefs" in manual.stdout.replace("\u2010", "-") and "prefs.json" in manual.stdout,
              f"the manual page says nothing of the options and the store:\n{manual.stdout[:400]}")

    # lintian, Debian's package checker: no error, no warning but those accepted above.
    lintian = run(["lintian", "--tag-display-limit", "0", "-I", deb])
    said = [line for line in lintian.stdout.splitlines() if re.match(r"^[EWI]: ", line)]
    for line in said:
        tag = line.split(": ")[2].split(" ")[0] if line.count(": ") >= 2 else line
        check(tag in LINTIAN_ACCEPTED, f"lintian: {line}")
    print("lintian:", "; ".join(said) or "nothing to say")

    # The menu finds the entry, its program and its icon in every size.
    entry = os.path.join(share, "applications", "pawfuse.desktop")
    check(os.path.isfile(entry), "usr/share/applications/pawfuse.desktop is missing")
    if os.path.isfile(entry):
        check(run([a.desktop_file_validate, entry]).returncode == 0, "the installed entry is not valid")
        keys = desktop_keys(entry)
        check(os.access(os.path.join(usr, "games", keys.get("Exec", "").split(" ")[0]), os.X_OK),
              f"Exec={keys.get('Exec')} is not an installed program")
        check(keys.get("Terminal") == "false", "the entry opens a terminal")
        check("Game" in keys.get("Categories", "").split(";"), "the entry is not in the Game menu")
        icon = keys.get("Icon", "")
        hicolor = os.path.join(share, "icons", "hicolor")
        for n in ICON_SIZES:
            png = os.path.join(hicolor, f"{n}x{n}", "apps", icon + ".png")
            check(os.path.isfile(png) and png_size(png) == (n, n), f"no {n} x {n} PNG icon named {icon}")
        svg = os.path.join(hicolor, "scalable", "apps", icon + ".svg")
        check(os.path.isfile(svg) and "<svg" in open(svg, encoding="utf-8").read(), f"no scalable icon {icon}")
    metainfo = os.path.join(share, "metainfo", a.app_id + ".metainfo.xml")
    check(os.path.isfile(metainfo), f"usr/share/metainfo/{a.app_id}.metainfo.xml is missing")
    if os.path.isfile(metainfo):
        text = open(metainfo, encoding="utf-8").read()
        check(f'<release version="{a.version}"' in text, "the metadata names another release")
        check("<launchable type=\"desktop-id\">pawfuse.desktop</launchable>" in text,
              "the metadata does not launch the menu entry")

    if not os.access(binary, os.X_OK):
        check(False, "usr/games/pawfuse is missing")
        return 1
    with open(binary, "rb") as f:
        data = f.read()
    if not a.sanitized:
        for folder in {os.path.realpath(a.source), os.path.realpath(a.build), a.source, a.build}:
            check(folder.encode() not in data, f"the packaged binary names the build machine's {folder}")

    # Played from the scratch folder, with no hint where the assets are.
    env = {k: v for k, v in os.environ.items() if k != "PAWFUSE_ASSETS"}
    said = run([binary, "--version"], env=env)
    check(said.stdout == f"pawfuse {a.version}\n", f"--version says {said.stdout!r}")
    story = run([binary, "--headless", "--verbose", "--scene", "3", "--seed", "9", "--script",
                 os.path.join(HERE, "first_minutes.pfs")], cwd=a.scratch, env=env)
    check(story.returncode == 0, f"the headless story failed:\n{story.stdout}{story.stderr}")
    check(f"assets in {assets}\n" in story.stderr, f"the game did not take the unpacked assets:\n{story.stderr}")

    window_env = dict(env, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                      XDG_CACHE_HOME=os.path.join(a.scratch, "cache"))
    shot = os.path.join(a.scratch, "main.png")
    window = run([binary, "--verbose", "--scene", "3", "--seed", "7", "--script",
                  os.path.join(HERE, "window_frame.pfs")], cwd=a.scratch, env=window_env)
    check(window.returncode == 0, f"the window run failed:\n{window.stdout}{window.stderr}")
    check(f"assets in {assets}\n" in window.stderr, f"the window did not take the unpacked assets:\n{window.stderr}")
    check(not re.search(r"missing sprite|cannot open", window.stderr), f"the window missed art:\n{window.stderr}")
    check(os.path.isfile(shot) and png_size(shot) == (540, 960), "the window drew no 540 x 960 frame")

    # For one user: the game under ~/.local, a store already kept where earlier
    # versions kept it. The game plays that store, and removing the game's
    # files leaves it alone.
    home = os.path.join(a.scratch, "home")
    local = os.path.join(home, ".local")
    store_dir = os.path.join(local, "share", "pawfuse", "pawfuse")
    os.makedirs(store_dir)
    with open(os.path.join(store_dir, "prefs.json"), "w", encoding="utf-8") as f:
        f.write('{"version": 1, "values": {"Era": {"int": 2}, "look_intro": {"int": 1}}}\n')
    installed = run(["cmake", "--install", a.build, "--prefix", local])
    check(installed.returncode == 0, f"cmake --install --prefix ~/.local: {installed.stderr}")
    user_env = {k: v for k, v in window_env.items() if not k.startswith("XDG_")}
    user_env["HOME"] = home
    user_game = os.path.join(local, "games", "pawfuse")
    # A player's game (no script) on the main screen, ended by the system after
    # a moment: it saves as it goes, into the store it found.
    played = subprocess.run(["timeout", "-s", "TERM", "4", user_game, "--scene", "3"], cwd=a.scratch, env=user_env,
                            capture_output=True, text=True)
    with open(os.path.join(store_dir, "prefs.json"), encoding="utf-8") as f:
        kept = f.read()
    check('"Era": {"int": 2}' in kept.replace(" ", "").replace('"Era":{"int":2}', '"Era": {"int": 2}')
          and "save_wall_time" in kept,
          f"the user's install did not play the earlier store (status {played.returncode}):\n{kept[:300]}\n"
          f"{played.stderr[-600:]}")
    game_data = os.path.join(local, "share", "games", "pawfuse")
    check(os.path.isdir(os.path.join(game_data, "sprites")), "the user's install has no art in share/games/pawfuse")
    # Without the build's prebuilt art, the pictures it drew are kept for its
    # next start in the player's cache folder, not with the game.
    kept_pictures = glob.glob(os.path.join(home, ".cache", "pawfuse", "pictures-*.art"))
    check(len(kept_pictures) == 1, f"the user's game kept no pictures in ~/.cache/pawfuse:\n{played.stderr[-600:]}")
    check(os.path.isfile(os.path.join(game_data, "atlas.list")),
          "the user's install lacks the list of pictures a first start rasterises ahead")
    check(not os.path.realpath(store_dir).startswith(os.path.realpath(game_data) + os.sep),
          "the player's store lies inside the game's installed files")
    shutil.rmtree(game_data)
    check(os.path.isfile(os.path.join(store_dir, "prefs.json")), "removing the game's files removed the store")

    if failures:
        return 1
    print(f"ok: {os.path.basename(deb)} installs, depends on {', '.join(RUNTIME_PACKAGES)}, runs from its own "
          "folders and shows up in the menu")
    return 0


if __name__ == "__main__":
    sys.exit(main())
