"""Completes the page folder after the link: the manifest, the icons, the
service worker with the list and version of the files, and a gzipped copy of
every file for servers that send precompressed files. Where they are
installed, terser shortens the scripts' local names and folds their code (about
15 % off the glue script gzipped, a third off the page), and zopfli packs the page's own files (standard gzip,
about 4 % smaller than zlib's best; zlib's best otherwise).

    finish.py WEB_SOURCE_DIR PAGE_DIR
"""
import gzip
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

ZOPFLI = shutil.which("zopfli")
TERSER = shutil.which("terser")


def minify(path):
    """Shortens the local names of the script at `path` and folds its code,
    in place. Its global names and the properties it reads and sets stay
    as they are: the page and the wasm reach the script through them."""
    if not TERSER:
        return
    env = dict(os.environ)
    # Debian's terser finds its own modules there.
    env["NODE_PATH"] = os.pathsep.join(p for p in (env.get("NODE_PATH"), "/usr/share/nodejs") if p)
    subprocess.run([TERSER, path, "--compress", "--mangle", "--output", path], check=True, env=env)


def minify_page(path):
    """Folds the page's own script (as minify does) and drops the comments and
    the layout of its style, in place. The script's top-level names stay: the
    page's handlers and the tests reach them. In the style only spaces that
    carry no meaning go: those before and after braces, semicolons and commas,
    and those after a colon (a space before one separates selectors)."""
    if not TERSER:
        return
    with open(path) as f:
        page = f.read()
    script = re.search(r"<script>\n(.*?)</script>", page, re.S)
    if script:
        env = dict(os.environ)
        env["NODE_PATH"] = os.pathsep.join(p for p in (env.get("NODE_PATH"), "/usr/share/nodejs") if p)
        folded = subprocess.run([TERSER, "--compress", "--mangle"], input=script.group(1), check=True,
                                stdout=subprocess.PIPE, text=True, env=env).stdout
        page = page[:script.start(1)] + folded + "\n" + page[script.end(1):]
    style = re.search(r"<style>\n(.*?)</style>", page, re.S)
    if style:
        css = re.sub(r"/\*.*?\*/", "", style.group(1), flags=re.S)
        css = re.sub(r"\s*([{};,])\s*", r"\1", css)
        css = re.sub(r":\s+", ":", css)
        page = page[:style.start(1)] + css.strip() + "\n" + page[style.end(1):]
    with open(path, "w") as f:
        f.write(page)


def packed(path):
    """The file at `path` gzipped as small as this machine can."""
    if ZOPFLI:
        return subprocess.run([ZOPFLI, "--i15", "-c", path], check=True, stdout=subprocess.PIPE).stdout
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 9, mtime=0)


def png(path, size, radius):
    """A flat hexagon on the page's background colour, drawn with edge smoothing;
    `radius` is the hexagon's circumradius as a part of the side."""
    bg = (0x1B, 0x2A, 0x47)
    outer = (0xF2, 0xA5, 0x3A)
    inner = (0xFF, 0xD4, 0x7A)
    cx = cy = size / 2.0

    def inside(x, y, r):
        # Pointy-top hexagon of circumradius r.
        dx, dy = abs(x - cx), abs(y - cy)
        return dy <= r and dx <= r * math.sqrt(3) / 2 and dx * 0.5 + dy * math.sqrt(3) / 2 <= r * math.sqrt(3) / 2

    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            colour = bg
            hits_o = sum(inside(x + sx, y + sy, size * radius) for sx in (0.25, 0.75) for sy in (0.25, 0.75))
            hits_i = sum(inside(x + sx, y + sy, size * radius * 0.643) for sx in (0.25, 0.75)
                         for sy in (0.25, 0.75))
            mix = [bg[k] + (outer[k] - bg[k]) * hits_o / 4 for k in range(3)]
            mix = [mix[k] + (inner[k] - mix[k]) * hits_i / 4 for k in range(3)]
            colour = tuple(int(round(v)) for v in mix)
            row += bytes(colour)
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# The icons: "any" fills most of its square; "maskable" keeps the hexagon
# inside the circle of 40 % of the side that every mask leaves whole.
SCREENSHOTS = ["screenshot-narrow.png", "screenshot-wide.png"]
ICONS = {"icon-%d.png": 0.42, "maskable-%d.png": 0.34}


def main():
    src, page = sys.argv[1], sys.argv[2]
    shutil.copyfile(os.path.join(src, "manifest.webmanifest"), os.path.join(page, "manifest.webmanifest"))
    icons = []
    for pattern, radius in ICONS.items():
        for size in (192, 512):
            name = pattern % size
            icons.append(name)
            if not os.path.exists(os.path.join(page, name)):
                png(os.path.join(page, name), size, radius)
    for name in SCREENSHOTS:
        shutil.copyfile(os.path.join(src, name), os.path.join(page, name))
    minify(os.path.join(page, "index.js"))
    minify_page(os.path.join(page, "index.html"))
    kept = ["index.html", "index.js", "index.wasm", "manifest.webmanifest"] + icons
    digest = hashlib.sha256()
    for name in kept:
        with open(os.path.join(page, name), "rb") as f:
            digest.update(f.read())
    with open(os.path.join(src, "sw.js")) as f:
        worker = f.read()
    files = ", ".join("'%s'" % n for n in ["./"] + kept)
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", files)
    with open(os.path.join(page, "sw.js"), "w") as f:
        f.write(worker)
    total = 0
    for name in SCREENSHOTS:
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        with open(os.path.join(page, name) + ".gz", "wb") as f:
            f.write(gzip.compress(data, 9, mtime=0))
    for name in kept + ["sw.js"]:
        path = os.path.join(page, name)
        data = packed(path)
        with open(path + ".gz", "wb") as f:
            f.write(data)
        total += len(data)
    print("page: %d bytes gzipped%s in all (the screenshots for the manifest aside)%s"
          % (total, " by zopfli" if ZOPFLI else "", "" if TERSER else "; the script not minified"))


if __name__ == "__main__":
    main()
