#!/usr/bin/env python3
"""Adds each batched file to CMake's compile database, with its batch's command.

CMake lists what it compiles: a batch, not the files it includes. An editor or clang-tidy asking for
a file of a batch would find no flags. Each such file gets the batch's entry with its own path in
place of the batch's; the batch's entries stay. Usage: compile_database.py <compile_commands.json>
<batched_sources.txt> <source root>. Run again, it writes the same file.
"""
import json
import os
import sys


def main(database, manifest, root):
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    by_batch = {}
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                by_batch.setdefault(parts[1], []).append(os.path.join(root, parts[2]))
    listed = {e["file"] for e in entries}
    added = []
    for entry in entries:
        for source in by_batch.get(entry["file"], []):
            if source in listed:
                continue
            copy = dict(entry)
            copy["file"] = source
            if "command" in copy:
                copy["command"] = copy["command"].replace(entry["file"], source)
            if "arguments" in copy:
                copy["arguments"] = [source if a == entry["file"] else a for a in copy["arguments"]]
            added.append(copy)
            listed.add(source)
    if not added:
        return 0
    text = json.dumps(entries + added, indent=2)
    with open(database + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(database + ".new", database)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
