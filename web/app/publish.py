#!/usr/bin/env python3
"""Makes the site a static web server or CDN serves: from the linked page (build-web/app) and the
files its file system holds (web-files.json there), it writes

  index.html            the page (served with revalidation: it names every other file by content)
  sw.js                 the service worker that keeps one whole version for offline starts
  manifest.webmanifest  what a home screen needs to install the game
  NAME.HASH.EXT         everything else, named by its content (served immutable)

and a .gz and a .br beside each file worth compressing. The game's files come as packages: "core"
(the intro, the menu and what several stages share) in the first download, and one package per stage
that the page fetches behind the menu (web/app/packages.js).
Usage: publish.py BUILD_APP_FOLDER SITE_FOLDER"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngtool  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FILE_PACKAGER = os.environ.get("BS_FILE_PACKAGER", "/usr/share/emscripten/tools/file_packager")
STAGES = ["NewYork", "Lava", "Sea", "Christmas"]  # the menu's order: fetched in it behind the menu
PACKAGES = ["core", "band"] + STAGES
FIRST_SCENES = ["Intro", "MainMenu"]  # what the first download is for; other scenes (demos) come later
SCENES_DIR = "/bandstage/assets/scenes/"
LOADING_PICTURE = "/bandstage/generated/sprites/loading_cover.png"  # the loader's cover in the game
ICON_PICTURE = "/bandstage/generated/sprites/backgrounds/NewYork.png"
# Every text the game draws is Latin (its labels, the grown-ups' gate, the ads): Latin with its
# extensions and accents, punctuation, currency, arrows, shapes and symbols (music notes among them).
FONT_RANGES = "U+0000-024F,U+0300-036F,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+25A0-25FF,U+2600-26FF,U+FFFD"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def gather(config):
    """(path in the page, source file) for every file the page's file system holds."""
    leave_out = config.get("leave_out", "")
    files = {}
    for source, target in config["roots"]:
        if os.path.isfile(source):
            files[target] = source
            continue
        for folder, dirs, names in os.walk(source):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(names):
                if name.startswith(".") or (leave_out and name.endswith(leave_out)):
                    continue
                full = os.path.join(folder, name)
                files[target + "/" + os.path.relpath(full, source).replace(os.sep, "/")] = full
    return files


def character_names():
    """The musicians' names by CharacterType number, from the game's own table."""
    with open(os.path.join(HERE, "..", "..", "game", "stage", "CharacterType.cpp"), encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("NAMES = {"):]
    return re.findall(r'"([A-Za-z]+)"', table[:table.index("};")])


def walk(value, strings, numbers):
    """Every string in a JSON document, and the numbers of its CharacterType fields."""
    if isinstance(value, str):
        strings.add(value)
    elif isinstance(value, list):
        for v in value:
            walk(v, strings, numbers)
    elif isinstance(value, dict):
        for k, v in value.items():
            strings.add(k)
            if k.endswith("CharacterType") and isinstance(v, int):
                numbers.add(v)
            walk(v, strings, numbers)


def split(files):
    """(packages, needs): packages is {package: [paths]}, needs is {stage: [packages]}. What the intro
    and the menu reach, and every scene and template file, goes to "core"; a file only one stage
    reaches goes to that stage's package; the rest (the musicians several stages share, the mini-games'
    sounds the code picks) to "band", which every stage needs. A scene reaches the files its scenes, templates, rigs and melodies name, and each of
    its musicians' files (by CharacterType: their loops, notes, rigs, melodies, instruments)."""
    # The names a file can be mentioned by: its path below its root ("sprites/x.png"), and a sound
    # shipped as Ogg also by the WAV name the scenes keep; a template also by its name.
    by_name, by_token = {}, {}
    for path in files:
        for root in ("/bandstage/generated/", "/bandstage/assets/templates/", "/bandstage/assets/"):
            if path.startswith(root):
                rel = path[len(root):]
                names = {rel}
                if rel.endswith(".ogg"):
                    names.add(rel[:-4] + ".wav")
                if root.endswith("templates/") and rel.endswith(".json"):
                    names.add(rel[:-5])
                if root == "/bandstage/generated/" and rel.startswith("rigs/") and rel.endswith(".json"):
                    names.add(rel[5:-5])  # a rig by its name ("skeletonDataName": "Loading")
                for n in names:
                    by_name.setdefault(n, set()).add(path)
                if root == "/bandstage/generated/":
                    parts = rel.split("/")
                    for token in parts[:-1] + [parts[-1].split(".")[0]]:
                        by_token.setdefault(token, set()).add(path)
                break
    musicians = character_names()
    mentions = {}
    for path, source in files.items():
        if not path.endswith(".json"):
            continue
        strings, numbers = set(), set()
        try:
            with open(source, "rb") as f:
                walk(json.load(f), strings, numbers)
        except ValueError:
            pass  # not JSON after all: it names nothing
        found = {p for n in strings for p in by_name.get(n, ())}
        for i in numbers:
            if 0 <= i < len(musicians):
                found |= by_token.get(musicians[i], set())
        mentions[path] = found - {path}
    owners = {}
    for path in files:
        if not (path.startswith(SCENES_DIR) and path.endswith(".json")):
            continue
        scene = path[len(SCENES_DIR):-5]
        owner = next((s for s in STAGES if scene in (s, s + "Pad")), "core" if scene in FIRST_SCENES else "band")
        todo = [path]
        while todo:
            p = todo.pop()
            if owner in owners.setdefault(p, set()):
                continue
            owners[p].add(owner)
            todo.extend(mentions.get(p, ()))
    packages = {name: [] for name in PACKAGES}
    for path in sorted(files):
        o = owners.get(path, set())
        if "core" in o or path.startswith("/bandstage/assets/") or path.startswith("/usr/"):
            home = "core"
        elif len(o) == 1:
            home = next(iter(o))
        else:
            home = "band"
        packages[home].append(path)
    needs = {s: [p for p in (s, "band") if packages[p]] for s in STAGES}
    return packages, needs


def subset_font(source, work):
    """The font cut down to what a label may show (FONT_RANGES): a quarter of the file. Without
    Debian's fontTools (python3-fonttools) the whole font."""
    out = os.path.join(work, "font-" + os.path.basename(source))
    for python in (sys.executable, "/usr/bin/python3"):
        done = subprocess.run([python, "-m", "fontTools.subset", source, "--unicodes=" + FONT_RANGES,
                               "--layout-features=*", "--output-file=" + out],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode == 0 and os.path.isfile(out):
            return out
    print("publish.py: no fontTools (python3-fonttools): the fonts ship whole", file=sys.stderr)
    return source


def pack(name, paths, files, work):
    """Runs emscripten's file packager: NAME.data and its loader NAME.js in work."""
    args = [FILE_PACKAGER, os.path.join(work, name + ".data"), "--no-node",
            "--js-output=" + os.path.join(work, name + ".js"), "--preload"]
    args += ["%s@%s" % (subset_font(files[p], work) if p.endswith(".ttf") else files[p], p) for p in paths]
    # Its reminder to link with -sFORCE_FILESYSTEM (app/CMakeLists.txt does) is left out of the output.
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        raise SystemExit("publish.py: the file packager failed for " + name)
    with open(os.path.join(work, name + ".data"), "rb") as f:
        data = f.read()
    with open(os.path.join(work, name + ".js"), "r", encoding="utf-8") as f:
        loader = f.read()
    # The packager stamps a random id: the data's hash instead keeps a rebuild's names the same.
    loader = re.sub(r'"package_uuid": *"[^"]*"', '"package_uuid": "%s"' % content_hash(data), loader)
    return data, loader.encode("utf-8")


class Site:
    def __init__(self, folder):
        self.folder = folder
        self.names = {}  # the build's name -> the name on the site
        self.sizes = {}

    def put(self, name, data, hashed=True):
        stem, ext = os.path.splitext(name)
        out = "%s.%s%s" % (stem, content_hash(data), ext) if hashed else name
        with open(os.path.join(self.folder, out), "wb") as f:
            f.write(data)
        self.names[name] = out
        self.sizes[out] = len(data)
        return out


def compress(folder):
    brotli = shutil.which("brotli")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(COMPRESSED):
            continue
        path = os.path.join(folder, name)
        subprocess.run(["gzip", "-9", "-n", "-k", "-f", path], check=True)
        if brotli:
            # Quality 11 for code and text; the packages are mostly Ogg and PNG, where 9 does as well.
            quality = "9" if name.endswith(".data") else "11"
            subprocess.run([brotli, "-q", quality, "-f", "-k", "-o", path + ".br", path], check=True)


def average_colour(picture):
    width, height, rows = picture
    acc, count = [0, 0, 0], 0
    for y in range(0, height, 7):
        row = rows[y]
        for x in range(0, width, 7):
            for c in range(3):
                acc[c] += row[4 * x + c]
            count += 1
    return tuple(v // count for v in acc)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, folder = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "web-files.json"), encoding="utf-8") as f:
        files = gather(json.load(f))
    for needed in (LOADING_PICTURE, ICON_PICTURE, SCENES_DIR + "MainMenu.json"):
        if needed not in files:
            print("publish.py: the page's files lack " + needed, file=sys.stderr)
            return 1
    # A new folder each time, swapped in whole: a server never sees half of two versions.
    parent = os.path.dirname(os.path.abspath(folder))
    os.makedirs(parent, exist_ok=True)
    for left in os.listdir(parent):  # what an interrupted run left
        if left.startswith(".site-"):
            shutil.rmtree(os.path.join(parent, left), ignore_errors=True)
    staging = tempfile.mkdtemp(prefix=".site-", dir=parent)
    site = Site(staging)
    packages, needs = split(files)
    scenes = {}
    # The page fetches the loading picture first of all and hands it to the file system (web/app/app.js).
    packages["core"].remove(LOADING_PICTURE)
    # A stage none of whose files are its own alone has no package: it needs "band" only.
    packages = {name: paths for name, paths in packages.items() if paths}
    with tempfile.TemporaryDirectory() as work:
        for name, paths in packages.items():
            data, loader = pack(name, paths, files, work)
            site.put(name + ".data", data)
            site.put(name + ".js", loader)
    for stage in STAGES:
        scenes[stage] = scenes[stage + "Pad"] = needs[stage]
    for name in ("bandstage.wasm", "bandstage.js"):
        with open(os.path.join(build, name), "rb") as f:
            site.put(name, f.read())
    for name in ("app.js", "packages.js"):
        with open(os.path.join(HERE, name), "rb") as f:
            site.put(name, f.read())

    # The first screen shows the game's own loading picture; the icons come from a stage's picture.
    with open(files[LOADING_PICTURE], "rb") as f:
        site.put("loading.png", f.read())
    cover = pngtool.read(files[LOADING_PICTURE])
    background = average_colour(cover)
    backdrop = pngtool.read(files[ICON_PICTURE])
    icons, page_icon = [], None
    for size in (32, 192, 512):
        w, h, rows = pngtool.square_icon(backdrop, size, background)
        tmp = os.path.join(staging, ".icon.png")
        pngtool.write(tmp, w, h, rows)
        with open(tmp, "rb") as f:
            data = f.read()
        os.remove(tmp)
        name = site.put("icon-%d.png" % size, data)
        if size == 32:
            page_icon = name  # the tab's icon; the manifest's are for home screens
            continue
        icons.append({"src": name, "sizes": "%dx%d" % (size, size), "type": "image/png", "purpose": "any"})
    colour = "#%02x%02x%02x" % background
    manifest = {
        "name": "Bandstage",
        "short_name": "Bandstage",
        "description": "Make music with a band of friends: drag the musicians onto the stage.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "theme_color": colour,
        "background_color": colour,
        "icons": icons,
    }
    site.put("manifest.webmanifest", (json.dumps(manifest, indent=1) + "\n").encode(), hashed=False)

    sizes = {}
    for name in packages:
        sizes[name] = site.sizes[site.names[name + ".data"]] + site.sizes[site.names[name + ".js"]]
    described = {
        "names": site.names,
        "sizes": site.sizes,
        "packages": {n: {"data": site.names[n + ".data"], "loader": site.names[n + ".js"]} for n in packages},
        "scenes": scenes,
        "order": [n for n in PACKAGES if n in packages],
        "stages": STAGES,
        "colour": colour,
        "loadingPicture": LOADING_PICTURE,
    }
    with open(os.path.join(build, "bandstage.html"), encoding="utf-8") as f:
        page = f.read()
    script = re.compile(r'<script[^>]*src="bandstage\.js"[^>]*>\s*</script>')
    if not script.search(page):
        print("publish.py: the linked page has no bandstage.js script tag", file=sys.stderr)
        return 1
    head = ('<link rel="manifest" href="manifest.webmanifest">\n'
            '<meta name="theme-color" content="%s">\n'
            '<link rel="icon" type="image/png" sizes="32x32" href="%s">\n'
            '<link rel="apple-touch-icon" sizes="192x192" href="%s">\n</head>') % (colour, page_icon, icons[0]["src"])
    page = page.replace("</head>", head, 1)
    build_id = content_hash(json.dumps(described, sort_keys=True).encode() + page.encode())
    described["build"] = build_id
    tags = ('<script>window.bandstageBuild = %s;</script>\n<script src="%s"></script>\n'
            '<script src="%s"></script>') % (json.dumps(described, sort_keys=True),
                                              site.names["packages.js"], site.names["app.js"])
    page = script.sub(lambda m: tags, page, count=1)
    site.put("index.html", page.encode("utf-8"), hashed=False)

    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    kept = ["./", "manifest.webmanifest"] + sorted(
        n for n in site.sizes if n not in ("index.html", "manifest.webmanifest"))
    worker = worker.replace("__BUILD__", build_id).replace("__FILES__", json.dumps(kept))
    site.put("sw.js", worker.encode("utf-8"), hashed=False)
    compress(staging)

    with open(os.path.join(build, "packages.txt"), "w", encoding="utf-8") as f:
        for name, paths in packages.items():
            f.write("%s %d files %d bytes\n" % (name, len(paths), sizes[name]))
    old = None
    if os.path.exists(folder):
        old = staging + ".old"
        os.rename(folder, old)
    os.rename(staging, folder)
    if old:
        shutil.rmtree(old)
    for name, paths in packages.items():
        print("  package %-9s %4d files %6.1f MB" % (name, len(paths), sizes[name] / 1048576))
    print("  build " + build_id)
    return 0


if __name__ == "__main__":
    sys.exit(main())
