#!/usr/bin/env python3
"""Reads and writes the game's save file (savegame.vlm) from outside the game, for the
end-to-end tests: a second, independent reading of the file format.

  vlm.py dump FILE               every record as KEY=VALUE, in file order
  vlm.py get FILE KEY            the value, or nothing (exit 1) when the key is absent
  vlm.py write FILE KEY=VALUE... a fresh store holding exactly these records, in this order
"""
import sys

MAGIC = b"VLM_"


def records(data):
    """The records of a store file, in order, as (key, value) byte pairs."""
    if data[:4] != MAGIC:
        raise ValueError("no magic")
    out, i = [], 4
    while i < len(data):
        if data[i] != 0xFF:
            raise ValueError("expected a record mark at %d" % i)
        j = data.index(0xFE, i + 1)
        key = data[i + 1 : j]
        n = int.from_bytes(data[j + 1 : j + 5], "little")
        value = data[j + 5 : j + 5 + n]
        if len(value) != n:
            raise ValueError("record cut short")
        out.append((key, value))
        i = j + 5 + n
    return out


def encode(pairs):
    data = bytearray(MAGIC)
    for key, value in pairs:
        data += b"\xff" + key + b"\xfe" + len(value).to_bytes(4, "little") + value
    return bytes(data)


def main(argv):
    cmd, path = argv[1], argv[2]
    if cmd == "write":
        pairs = [a.encode().split(b"=", 1) for a in argv[3:]]
        with open(path, "wb") as f:
            f.write(encode(pairs))
        return 0
    with open(path, "rb") as f:
        data = f.read()
    if cmd == "dump":
        for key, value in records(data):
            print("%s=%s" % (key.decode(), value.decode(errors="replace")))
        return 0
    if cmd == "get":
        for key, value in records(data):
            if key == argv[3].encode():
                print(value.decode(errors="replace"))
                return 0
        return 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
