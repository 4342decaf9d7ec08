#!/usr/bin/env python3
"""Builds a pair of folder trees for the benchmark: a source and a target tree holding FILES files in all.

About 45% of the files are pairs present in both trees (a third of those with different times, a tenth
with the name in other letter case on the target side), and the rest one-sided. Folders hold about 20 files
and up to 6 sub-folders, a few levels deep. The same FILES and seed always give the same trees.
"""
import os
import random
import sys

WORDS = ("report invoice Photo draft Budget notes Summary archive IMG scan Letter plan Minutes data "
         "backup Chapter track song Video readme Config index Table chart thesis memo Contract").split()
EXTENSIONS = ("txt", "doc", "JPG", "png", "pdf", "xlsx", "mp3", "cpp", "h", "md", "ODT", "csv")
BASE_TIME = 1_600_000_000


def file_name(rng, index):
    return f"{rng.choice(WORDS)}_{index:06d}{rng.choice(['', ' copy', '-v2', '.final'])}.{rng.choice(EXTENSIONS)}"


def folder_plan(total_files, rng):
    """Relative folder paths, breadth first, enough to hold the files at ~20 per folder."""
    wanted = max(1, total_files // 20)
    folders = [""]
    queue = [""]
    while len(folders) < wanted and queue:
        parent = queue.pop(0)
        for _ in range(rng.randint(3, 6)):
            if len(folders) >= wanted:
                break
            name = f"{rng.choice(WORDS)} {len(folders)}"
            path = os.path.join(parent, name) if parent else name
            folders.append(path)
            queue.append(path)
    return folders


def touch(path, seconds, nanos):
    with open(path, "wb") as handle:
        handle.write(b"x")
    os.utime(path, ns=(seconds * 1_000_000_000 + nanos,) * 2)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_trees.py FILES FOLDER")
    total = int(sys.argv[1])
    base = sys.argv[2]
    rng = random.Random(total)
    source_root = os.path.join(base, "source")
    target_root = os.path.join(base, "target")
    folders = folder_plan(total, rng)
    for folder in folders:
        os.makedirs(os.path.join(source_root, folder), exist_ok=True)
        os.makedirs(os.path.join(target_root, folder), exist_ok=True)

    made = 0
    index = 0
    while made < total:
        folder = folders[index % len(folders)]
        name = file_name(rng, index)
        index += 1
        seconds = BASE_TIME + rng.randint(0, 200_000_000)
        nanos = rng.randint(0, 999_999_999)
        roll = rng.random()
        if roll < 0.82 and made + 2 <= total:  # a pair: two files
            target_name = name.upper() if rng.random() < 0.1 else name
            touch(os.path.join(source_root, folder, name), seconds, nanos)
            differs = rng.random() < 1 / 3
            touch(os.path.join(target_root, folder, target_name), seconds + (rng.randint(1, 10**6) if differs else 0),
                  nanos)
            made += 2
        else:
            side = source_root if roll < 0.91 else target_root
            touch(os.path.join(side, folder, name), seconds, nanos)
            made += 1
    print(f"{made} files in {len(folders)} folder pairs under {base}")


if __name__ == "__main__":
    main()
