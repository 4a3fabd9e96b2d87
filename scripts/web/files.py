#!/usr/bin/python3
"""The page's assets: files.py ASSETS_DIR OUT_DIR BUILD_PREFIX

Writes each file of ASSETS_DIR gzip-compressed to OUT_DIR/assets/NAME.gz, and OUT_DIR/files.js,
the list the page fetches them by (loader.js) in the order a player meets them, each with its
bytes compressed and, for a picture, its width and height (the game asks for those before the
picture has arrived), and how many of them the title screen needs. The build's name is
BUILD_PREFIX and a digest of everything the page loads, so any change to the game makes a new
one; it is printed."""

import gzip
import hashlib
import json
import os
import struct
import sys

# What the title screen needs, fetched first.
TITLE = ["menu.bmp", "title.bmp", "qz.bmp", "menutheme.mp3"]
# The order a player meets them: the title, the intro's call, the workplace and the map with the
# world's ambience, then the places and their mini-games as the map lists them. A file not named
# here comes last.
ORDER = TITLE + [
    "phone.bmp", "ring.mp3", "wifdialoguepeak.mp3",
    "factory.bmp", "map.bmp", "veryrealisticmap.bmp", "ambience.wav",
    "factory_background.bmp", "box.bmp", "select.wav",
    "casino.bmp", "slots1.bmp", "slots2.bmp", "spin.mp3",
    "scientologyhq.bmp", "scientologist.bmp", "basement.bmp", "knive.bmp", "standingmale3.bmp",
    "knive.wav", "male_pain.wav",
    "bar.bmp", "standingmale1.bmp", "table.bmp", "baggie.bmp", "heroine.bmp", "plastic.wav",
    "alley.bmp", "cop1.bmp", "cop2.bmp", "cop3.bmp", "cop4.bmp", "gunviewmodel.bmp", "gunshot.wav",
    "female_pain.mp3",
    "abandonedhouse.bmp", "standingmale2.bmp",
]
PAGE_FILES = ["index.html", "index.js.gz", "index.wasm.gz", "loader.js"]


def bmp_size(data):
    """A BMP's width and height from its header, as the game reads them; None for no BMP."""
    if len(data) < 26 or data[:2] != b"BM":
        return None
    if struct.unpack_from("<I", data, 14)[0] == 12:  # the oldest header, 16-bit sizes
        width, height = struct.unpack_from("<hh", data, 18)
    else:
        width, height = struct.unpack_from("<ii", data, 18)
    return width, abs(height)


def main():
    assets, out, prefix = sys.argv[1:4]
    names = sorted(os.listdir(assets))
    ordered = [n for n in ORDER if n in names] + [n for n in names if n not in ORDER]
    os.makedirs(os.path.join(out, "assets"), exist_ok=True)
    digest = hashlib.sha256()
    for name in PAGE_FILES:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    files = []
    for name in ordered:
        with open(os.path.join(assets, name), "rb") as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        with open(os.path.join(out, "assets", name + ".gz"), "wb") as f:
            f.write(packed)
        digest.update(name.encode() + b"\0" + data)
        entry = {"name": name, "gzip": len(packed)}
        size = bmp_size(data) if name.endswith(".bmp") else None
        if size:
            entry["width"], entry["height"] = size
        files.append(entry)
    build = f"{prefix}-{digest.hexdigest()[:12]}"
    with open(os.path.join(out, "files.js"), "w") as f:
        f.write("// The game's assets in the order the page fetches them, made by scripts/web/files.py.\n")
        f.write("var INDEBT_FILES = " + json.dumps({"build": build, "title": len(TITLE), "files": files}, separators=(",", ":")) + ";\n")
    print(build)


if __name__ == "__main__":
    main()
