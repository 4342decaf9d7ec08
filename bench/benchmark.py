#!/usr/bin/env python3
"""Times the scan tool against rsync and find on the same two trees, warm caches, best of several runs.

Usage: bench/benchmark.py [FILES ...]   (default 100000; the trees are kept under $QUENDRIL_BENCH_DIR or
/tmp/quendril-bench and reused by later runs)
       bench/benchmark.py --copy          (the copy tool against cp -a: 10,000 small files, one 1 GB file
and one 10 GB file with holes and 8 KiB of data, on the disk of $QUENDRIL_COPY_BENCH_DIR or
/var/tmp/quendril-copy-bench, not on a tmpfs)

$QUENDRIL_BUILD_DIR names the build folder to take the tools from (default build/).
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.environ.get("QUENDRIL_BUILD_DIR", os.path.join(ROOT, "build"))
SCAN_TOOL = os.path.join(BUILD, "bench", "quendril-scan")
GUI_BENCH = os.path.join(BUILD, "bench", "quendril-gui-bench")
PROBE = os.path.join(BUILD, "tests", "gui", "quendril_atspi_probe")
WITH_BUS = os.path.join(ROOT, "scripts", "with-accessibility-bus.sh")
COPY_TOOL = os.path.join(BUILD, "bench", "quendril-copy")
COPY_FILES = 10_000
BIG_FILE_BYTES = 1 << 30
SPARSE_FILE_BYTES = 10 << 30
RUNS = 5
FIND = "find -printf %p %T@"


def ensure_trees(files):
    base = os.path.join(os.environ.get("QUENDRIL_BENCH_DIR", "/tmp/quendril-bench"), str(files))
    marker = os.path.join(base, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", base], check=True)
        os.makedirs(base)
        subprocess.run([sys.executable, os.path.join(HERE, "make_trees.py"), str(files), base], check=True)
        open(marker, "w").close()
    return os.path.join(base, "source"), os.path.join(base, "target")


def measure(command):
    """Best wall time (s) and the peak memory (KiB) of that run, via GNU time."""
    best = None
    with tempfile.NamedTemporaryFile("r") as report:
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                           stdout=subprocess.DEVNULL, check=True)
            elapsed = time.perf_counter() - start
            report.seek(0)
            peak = int(report.read().split()[-1])
            if best is None or elapsed < best[0]:
                best = (elapsed, peak)
    return best


def probe_answer(probe, command):
    """The lines of the probe's answer to one command."""
    probe.stdin.write(command + "\n")
    probe.stdin.flush()
    lines = []
    for line in probe.stdout:
        if line.strip() == "end":
            return lines
        lines.append(line)
    raise RuntimeError("the reader stopped answering")


def window_runs(source, target, shown, reader, env=None):
    """Best time of one comparison in the window in this environment, with or without the window on screen
    and a reader on the accessibility bus that has looked at it (and listens to it) before the comparison."""
    flags = (["--shown"] if shown else []) + (["--await-reader"] if reader else [])
    best = None
    for _ in range(RUNS):
        bench = subprocess.Popen([GUI_BENCH] + flags + [source, target], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True, env=env)
        probe = None
        if reader:
            if bench.stdout.readline().strip() != "waiting":
                raise RuntimeError("the window did not start")
            probe = subprocess.Popen([PROBE, str(bench.pid)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, env=env)
            if probe.stdout.readline().strip() != "ready":
                raise RuntimeError("the reader did not find the window on the bus")
            tree = probe_answer(probe, "tree")
            if not any("table | Compared files" in line for line in tree):
                raise RuntimeError("the reader did not see the file list")
            bench.stdin.write("go\n")
            bench.stdin.flush()
        seconds = float(bench.stdout.readline().split()[0])
        bench.wait()
        if probe:
            probe.stdin.close()
            probe.wait()
        best = seconds if best is None else min(best, seconds)
    return best


WINDOW_CASES = [
    # label, window shown, accessibility bus, a reader listening
    ("hidden, no accessibility bus", False, False, False),
    ("hidden, accessibility bus running", False, True, False),
    ("shown, no accessibility bus", True, False, False),
    ("shown, bus running, a reader listening", True, True, True),
]


def compare_in_window(source, target):
    """Best times of one comparison in the program's own window, on an Xvfb display of its own, for each of
    WINDOW_CASES: (label, seconds)."""
    display = next((f":{n}" for n in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")), None)
    if display is None or not shutil.which("Xvfb"):
        return []
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.1)
        results = []
        for label, shown, bus, reader in WINDOW_CASES:
            if reader and not os.path.exists(PROBE):
                continue
            env = {k: v for k, v in os.environ.items() if k != "AT_SPI_BUS_ADDRESS"}
            env["DISPLAY"] = display
            if bus:
                command = [WITH_BUS, sys.executable, os.path.abspath(__file__), "--window", source, target,
                           str(int(shown)), str(int(reader))]
                out = subprocess.run(command, env=env, capture_output=True, text=True, check=True)
                results.append((label, float(out.stdout.split()[-1])))
            else:
                env["NO_AT_BRIDGE"] = "1"
                results.append((label, window_runs(source, target, shown, reader, env)))
        return results
    finally:
        server.terminate()
        server.wait()


def ensure_copy_sources(base):
    """10,000 small files (100 B to 8 KiB, 20 to a folder) and one 1 GB file, made once and kept."""
    small, big = os.path.join(base, "small"), os.path.join(base, "big")
    marker = os.path.join(base, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", base], check=True)
        rng = random.Random(COPY_FILES)
        for index in range(COPY_FILES):
            folder = os.path.join(small, f"folder {index // 400}", f"sub {index // 20}")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, f"file_{index:05d}.dat")
            with open(path, "wb") as handle:
                handle.write(rng.randbytes(rng.randint(100, 8192)))
            os.utime(path, ns=(1_600_000_000_123_456_789 + index,) * 2)
        os.makedirs(big)
        with open(os.path.join(big, "one.bin"), "wb") as handle:
            for _ in range(BIG_FILE_BYTES // (64 << 20)):
                handle.write(os.urandom(64 << 20))
        open(marker, "w").close()
    return small, big


def ensure_sparse_source(base):
    """One 10 GB file that holds 4 KiB of data at its start and 4 KiB in its middle, the rest holes."""
    folder = os.path.join(base, "sparse")
    path = os.path.join(folder, "holes.img")
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        with open(path + ".part", "wb") as handle:
            handle.write(os.urandom(4096))
            handle.seek(SPARSE_FILE_BYTES // 2)
            handle.write(os.urandom(4096))
            handle.truncate(SPARSE_FILE_BYTES)
        os.rename(path + ".part", path)
    return folder


def allocated_kib(folder):
    """The disk space the files under folder take, in KiB."""
    return sum(os.lstat(os.path.join(root, name)).st_blocks // 2
               for root, _, names in os.walk(folder) for name in names)


def measure_copy(command, source, destination):
    """Best wall time (s) of copying source into a fresh destination, which is removed before each run, and
    the disk space (KiB) the last copy took."""
    best = None
    for _ in range(RUNS):
        subprocess.run(["rm", "-rf", destination], check=True)
        subprocess.run(["sync"], check=True)  # no earlier run's writing left to wait for
        start = time.perf_counter()
        subprocess.run(command + [source, destination], check=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    space = allocated_kib(destination)
    subprocess.run(["rm", "-rf", destination], check=True)
    return best, space


def copy_benchmark():
    base = os.environ.get("QUENDRIL_COPY_BENCH_DIR", "/var/tmp/quendril-copy-bench")
    small, big = ensure_copy_sources(os.path.join(base, "sources"))
    sparse = ensure_sparse_source(os.path.join(base, "sources"))
    destination = os.path.join(base, "destination")
    trash = tempfile.mkdtemp(prefix="quendril-copy-bench-data-", dir=base)
    os.environ["XDG_DATA_HOME"] = trash  # nothing is replaced, but keep any Trash out of the user's
    subprocess.run(["cat"] + [os.path.join(big, "one.bin")], stdout=subprocess.DEVNULL, check=True)
    subprocess.run(["find", small, "-type", "f", "-exec", "cat", "{}", "+"], stdout=subprocess.DEVNULL,
                   check=True)  # warm the caches
    print(f"{os.cpu_count()} cores; copies into a fresh folder on the disk of {base}, best of {RUNS} runs, "
          f"warm caches")
    # cp -a leaves its data in the page cache; "cp -a; sync" shows what making it durable costs.
    print(f"{'case':26} {'quendril-copy s':>16} {'cp -a s':>9} {'ratio':>6} {'cp -a; sync s':>14} {'ratio':>6}"
          f" {'disk KiB (quendril, cp)':>24}")
    for name, source, cp in ((f"{COPY_FILES} small files", small, "cp -a"), ("one 1 GB file", big, "cp -a"),
                             ("10 GB, 8 KiB of data", sparse, "cp -a --sparse=auto")):
        tool, tool_space = measure_copy([COPY_TOOL], source, destination)
        plain, cp_space = measure_copy(cp.split(), source, destination)
        synced, _ = measure_copy(["sh", "-c", cp + ' "$0" "$1" && sync'], source, destination)
        print(f"{name:26} {tool:16.3f} {plain:9.3f} {tool / plain:6.2f} {synced:14.3f} {tool / synced:6.2f}"
              f" {tool_space:>14} {cp_space:>9}")
    shutil.rmtree(trash, ignore_errors=True)


def main():
    if sys.argv[1:2] == ["--window"]:
        # One case of the window's comparison, in the environment the caller set up (an accessibility bus).
        source, target, shown, reader = sys.argv[2:6]
        print(window_runs(source, target, shown == "1", reader == "1"))
        return
    if sys.argv[1:] == ["--copy"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        copy_benchmark()
        return
    sizes = [int(arg) for arg in sys.argv[1:]] or [100_000]
    subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
    print(f"{os.cpu_count()} cores; best of {RUNS} runs with warm caches")
    for files in sizes:
        source, target = ensure_trees(files)
        commands = {
            "quendril-scan --recurse": [SCAN_TOOL, "--recurse", source, target, "*.*"],
            "rsync -rtn --itemize-changes": ["rsync", "-rtn", "--itemize-changes", source + "/", target + "/"],
            "rsync -rtn --no-inc-recursive": ["rsync", "-rtn", "--no-inc-recursive", "--itemize-changes",
                                              source + "/", target + "/"],
            FIND: ["find", source, target, "-printf", "%p %T@\n"],
        }
        measure(commands[FIND])  # warm the caches
        results = {name: measure(command) for name, command in commands.items()}
        print(f"\n{files} files")
        print(f"{'command':34} {'wall s':>8} {'peak MiB':>9}")
        for name, (wall, peak) in results.items():
            print(f"{name:34} {wall:8.3f} {peak / 1024:9.1f}")
        tool_wall, tool_peak = results["quendril-scan --recurse"]
        print(f"tool / rsync -rtn wall: {tool_wall / results['rsync -rtn --itemize-changes'][0]:.2f}")
        print(f"tool / find wall:       {tool_wall / results[FIND][0]:.2f}")
        print(f"tool / rsync --no-inc-recursive peak memory: "
              f"{tool_peak / results['rsync -rtn --no-inc-recursive'][1]:.2f}")
        for label, window in compare_in_window(source, target):
            print(f"the same comparison in the real window under Xvfb, {label}: {window:.3f} s, "
                  f"{window / tool_wall:.2f} times the scan tool")


if __name__ == "__main__":
    main()
