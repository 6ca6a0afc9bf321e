#!/usr/bin/env python3
"""Writes a flat zip that is the same bytes whenever its files are.

    zip.py ZIP LIST

LIST names one file a line; each goes in at the top of the zip under its own
name (two different files of one name are an error). Entries are in name
order, each with the same fixed time and no extra fields, so neither the
build's clock nor the order a folder lists its files in reaches the zip.
"""
import os
import sys
import zipfile

FIXED_TIME = (2000, 1, 1, 0, 0, 0)


def main():
    out, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as f:
        paths = [line.rstrip("\r\n") for line in f if line.strip()]
    by_name = {}
    for path in paths:
        name = os.path.basename(path)
        if by_name.get(name, path) != path:
            sys.exit(f"zip.py: two files named {name}: {by_name[name]} and {path}")
        by_name[name] = path
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as z:
        for name in sorted(by_name):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # whatever system packs it: a plain rw-r--r-- file
            info.external_attr = 0o100644 << 16
            with open(by_name[name], "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(part, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
