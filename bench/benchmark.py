#!/usr/bin/env python3
"""Times the scan tool against find, rsync and an all-core lister on the same two trees, best of several
runs, with warm caches and (as root, the page cache dropped before each run) cold ones.

Usage: bench/benchmark.py [FILES ...]   (default 100000; the trees are kept under $QUENDRIL_BENCH_DIR or
/tmp/quendril-bench and reused by later runs)
       bench/benchmark.py --real           (two cp -a copies of /usr/share, one with 300 files touched; one
folder of 100,000 files on each side; and a 20,000-file tree whose every stat waits 100 us)
       bench/benchmark.py --sftp-local   (100,000 files in 500 folders listed through the file-transfer client
and a local sftp-server over a socket pair, at several windows of requests in flight, against find -printf)
       bench/benchmark.py --remote        (an sshd of its own on 127.0.0.1, reached through the delay relay at 0,
10 and 50 ms round trips: the 100,000-file tree listed by ssh find -printf, by the client over the ssh
transport and by the scan tool with a remote Source; one 1 GB file each way by ssh cat, the client and the
copy tool; 2,000 files of 4 KB to the server by the copy tool; a tool that does not take remote folder texts
yet is reported "not available")
       bench/benchmark.py --copy          (the copy tool against cp -a: 10,000 small files, one 1 GB file
and one 10 GB file with holes and 8 KiB of data, on the disk of $QUENDRIL_COPY_BENCH_DIR or
/var/tmp/quendril-copy-bench, not on a tmpfs)
       bench/benchmark.py --response      (the window's longest wait for an event posted to it while it
copies the 10,000 small files and one 10 GB file of data, or the largest whole number of GB that fits twice
on that disk, in the same place)

       bench/benchmark.py --synchronize   (a whole Synchronize Folders in the window, "Confirm overwrites"
on and every question answered Yes to All, against rsync -rtu run both ways: 100,000 files in 500 folder
pairs, 1,000 of them newer in the source and 1,000 newer in the target)

$QUENDRIL_BUILD_DIR names the build folder to take the tools from (default build/).
"""
import contextlib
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
GUI_COPY_BENCH = os.path.join(BUILD, "bench", "quendril-gui-copy-bench")
SYNC_BENCH = os.path.join(BUILD, "bench", "quendril-sync-bench")
SYNC_FOLDERS = 500
SYNC_FILES = 100_000
SYNC_NEWER = 1_000  # on each side
PROBE = os.path.join(BUILD, "tests", "ui", "accessibility", "quendril_atspi_probe")
WITH_BUS = os.path.join(ROOT, "scripts", "with-accessibility-bus.sh")
COPY_TOOL = os.path.join(BUILD, "bench", "quendril-copy")
LISTER = os.path.join(BUILD, "bench", "quendril-parallel-lister")
SFTP_LIST = os.path.join(BUILD, "bench", "quendril-sftp-list")
SFTP_SERVER = "/usr/lib/openssh/sftp-server"
SLOW_STAT = os.path.join(BUILD, "bench", "libquendril_slow_stat.so")
COLD_RUNS = 3
COPY_FILES = 10_000
BIG_FILE_BYTES = 1 << 30
SPARSE_FILE_BYTES = 10 << 30
RESPONSE_FILE_BYTES = 10 << 30
RESPONSE_ROOM_LEFT = 4 << 30  # what the response benchmark leaves free on its disk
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


def can_drop_caches():
    return os.geteuid() == 0 and os.access("/proc/sys/vm/drop_caches", os.W_OK)


def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as handle:
        handle.write("3\n")


def measure(command, cold=False, env=None):
    """Best wall time (s) and the peak memory (KiB) of that run, via GNU time; cold: the page cache
    dropped before each run."""
    return measure_all({"": command}, cold, env)[""]


def measure_all(commands, cold=False, env=None):
    """For each command, its best wall time (s) and the peak memory (KiB) of that run. The commands take
    turns, one run each per round, so that a machine whose speed drifts over the minutes of a table
    slows them all alike and their ratios hold."""
    best = {}
    with tempfile.NamedTemporaryFile("r") as report:
        for _ in range(COLD_RUNS if cold else RUNS):
            for name, command in commands.items():
                if cold:
                    drop_caches()
                start = time.perf_counter()
                subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                               stdout=subprocess.DEVNULL, check=True, env=env)
                elapsed = time.perf_counter() - start
                report.seek(0)
                peak = int(report.read().split()[-1])
                if name not in best or elapsed < best[name][0]:
                    best[name] = (elapsed, peak)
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
    with own_display() as display:
        if display is None:
            return []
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


@contextlib.contextmanager
def own_display():
    """An Xvfb display of the benchmark's own while the block runs: its name, or None without Xvfb."""
    display = next((f":{n}" for n in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")), None)
    if display is None or not shutil.which("Xvfb"):
        yield None
        return
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.1)
        yield display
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


def ensure_data_file(base, size):
    """One file of size bytes of data, no holes (a 64 MiB random block over and over), made once and kept;
    other sizes made before are removed."""
    folder = os.path.join(base, f"data-{size >> 30}g")
    path = os.path.join(folder, "one.bin")
    for name in os.listdir(base):
        if name.startswith("data-") and os.path.join(base, name) != folder:
            shutil.rmtree(os.path.join(base, name))
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        block = os.urandom(64 << 20)
        with open(path + ".part", "wb") as handle:
            for _ in range(size // len(block)):
                handle.write(block)
        os.rename(path + ".part", path)
    return folder


def window_response():
    """The longest wait of an event posted to the window while the window copies, on a display of its
    own with an accessibility bus running."""
    base = os.environ.get("QUENDRIL_COPY_BENCH_DIR", "/var/tmp/quendril-copy-bench")
    sources = os.path.join(base, "sources")
    small, _ = ensure_copy_sources(sources)
    made = sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(sources)
               for name in names if root.startswith(os.path.join(sources, "data-")))
    room = shutil.disk_usage(base).free + made - RESPONSE_ROOM_LEFT
    size = min(RESPONSE_FILE_BYTES, (room // 2) >> 30 << 30)
    cases = [(f"{COPY_FILES} small files in 500 folders", small)]
    if size >= 1 << 30:
        cases.append((f"one {size >> 30} GB file" + ("" if size == RESPONSE_FILE_BYTES else
                                                     " (the largest that fits twice on the disk)"),
                      ensure_data_file(sources, size)))
    destination = os.path.join(base, "destination")
    with own_display() as display:
        if display is None:
            print("no Xvfb: the window's response is not measured")
            return
        env = {k: v for k, v in os.environ.items() if k != "AT_SPI_BUS_ADDRESS"}
        env["DISPLAY"] = display
        print(f"the window copies into a fresh folder on the disk of {base} (one request per folder, "
              f"one command); an event posted to it every 2 ms once the last was handled")
        print(f"{'case':50} {'copy s':>8} {'longest wait ms':>16} {'events timed':>13}")
        for name, source in cases:
            subprocess.run(["rm", "-rf", destination], check=True)
            subprocess.run(["sync"], check=True)
            out = subprocess.run([WITH_BUS, GUI_COPY_BENCH, source, destination], env=env,
                                 capture_output=True, text=True, check=True)
            seconds, longest, timed = out.stdout.split()[-3:]
            print(f"{name:50} {float(seconds):8.2f} {float(longest):16.1f} {int(timed):13}")
        subprocess.run(["rm", "-rf", destination], check=True)


def scan_commands(source, target):
    both = lambda: [source + "/", target + "/"]
    return {
        "quendril-scan --recurse": [SCAN_TOOL, "--recurse", source, target, "*.*"],
        "quendril-scan, walk alone (--workers 0)": [SCAN_TOOL, "--workers", "0", "--recurse", source, target,
                                                    "*.*"],
        "quendril-scan on 2 cores": ["taskset", "-c", "0,1", SCAN_TOOL, "--recurse", source, target, "*.*"],
        "walk alone on 2 cores": ["taskset", "-c", "0,1", SCAN_TOOL, "--workers", "0", "--recurse", source,
                                  target, "*.*"],
        FIND: ["find", source, target, "-printf", "%p %T@\n"],
        "rsync -rtn --itemize-changes": ["rsync", "-rtn", "--itemize-changes"] + both(),
        "rsync -rtn --no-inc-recursive": ["rsync", "-rtn", "--no-inc-recursive", "--itemize-changes"] + both(),
        f"all-core lister ({os.cpu_count()} threads)": [LISTER, source, target],
    }


def compare_trees(title, source, target, cold=True, env=None, commands=None):
    """One table: every command warm and, where the page cache can be dropped, cold."""
    commands = commands or scan_commands(source, target)
    measure(commands[FIND], env=env)  # warm the caches
    warm = measure_all(commands, env=env)
    chill = {}
    if cold and can_drop_caches():
        chill = measure_all(commands, cold=True, env=env)
    print(f"\n{title}")
    print(f"{'command':42} {'warm s':>8} {'peak MiB':>9} {'cold s':>8}")
    for name in commands:
        wall, peak = warm[name]
        cold_text = f"{chill[name][0]:8.3f}" if name in chill else f"{'-':>8}"
        print(f"{name:42} {wall:8.3f} {peak / 1024:9.1f} {cold_text}")
    scan = "quendril-scan --recurse"
    for table, label in ((warm, "warm"), (chill, "cold")):
        if table:
            print(f"{label}: scan / find {table[scan][0] / table[FIND][0]:.2f}, "
                  f"scan / rsync -rtn {table[scan][0] / table['rsync -rtn --itemize-changes'][0]:.2f}, "
                  f"walk alone / scan {table['quendril-scan, walk alone (--workers 0)'][0] / table[scan][0]:.2f}")
    if cold and not chill:
        print("cold: skipped (dropping the page cache needs root)")
    print(f"peak memory: scan / rsync --no-inc-recursive "
          f"{warm[scan][1] / warm['rsync -rtn --no-inc-recursive'][1]:.2f}")
    return warm


def ensure_usr_share(base):
    """Two cp -a copies of /usr/share; in the target, 300 files (every 200th) get a newer time."""
    root = os.path.join(base, "usr-share")
    marker = os.path.join(root, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", root], check=True)
        os.makedirs(root)
        for side in ("source", "target"):
            subprocess.run(["cp", "-a", "/usr/share", os.path.join(root, side)], check=True)
        touched = 0
        for folder, _, names in os.walk(os.path.join(root, "target")):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    touched += 1
                    if touched % 200 == 0:
                        os.utime(path, (2_000_000_000, 2_000_000_000))
        open(marker, "w").close()
    return os.path.join(root, "source"), os.path.join(root, "target")


def ensure_big_folder(base, files=100_000):
    """One folder of files on each side, the same names, a third with other times."""
    root = os.path.join(base, f"one-folder-{files}")
    marker = os.path.join(root, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", root], check=True)
        for side in ("source", "target"):
            os.makedirs(os.path.join(root, side))
        for index in range(files):
            name = f"document_{index:06d} report.txt"
            for side in ("source", "target"):
                path = os.path.join(root, side, name)
                open(path, "w").close()
                seconds = 1_600_000_000 + index + (1 if side == "target" and index % 3 == 0 else 0)
                os.utime(path, (seconds, seconds))
        open(marker, "w").close()
    return os.path.join(root, "source"), os.path.join(root, "target")


def sync_tree_plan():
    """The synchronize benchmark's pairs: (relative path, which side is newer: 0 none, 1 source, 2 target)."""
    rng = random.Random(SYNC_FILES)
    names = [f"folder {f:03d}/file {n:03d}.txt" for f in range(SYNC_FOLDERS)
             for n in range(SYNC_FILES // 2 // SYNC_FOLDERS)]
    changed = rng.sample(range(len(names)), 2 * SYNC_NEWER)
    newer = [0] * len(names)
    for i, index in enumerate(changed):
        newer[index] = 1 if i < SYNC_NEWER else 2
    return list(zip(names, newer))


def reset_sync_pair(base, plan):
    """Puts the pair under base as the plan has it: every file "x", the newer copies an hour ahead."""
    for side, ahead in (("source", 1), ("target", 2)):
        for name, newer in plan:
            path = os.path.join(base, side, name)
            if newer or not os.path.exists(path):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                if not os.path.exists(path):
                    with open(path, "wb") as handle:
                        handle.write(b"x")
                seconds = BASE_SYNC_TIME + (3600 if newer == ahead else 0)
                os.utime(path, ns=(seconds * 1_000_000_000,) * 2)


BASE_SYNC_TIME = 1_600_000_000


def ensure_sync_pairs():
    root = os.path.join(os.environ.get("QUENDRIL_BENCH_DIR", "/tmp/quendril-bench"), "synchronize")
    return os.path.join(root, "window"), os.path.join(root, "rsync")


def synchronize_benchmark():
    """A whole Synchronize Folders in the hidden window (from OK to the end of the comparison that follows)
    against rsync -rtu source/ target/ then rsync -rtu target/ source/, each on its own copy of the pair put
    back before every run; best of RUNS, warm caches."""
    display = next((f":{n}" for n in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")), None)
    if display is None or not shutil.which("Xvfb"):
        sys.exit("the synchronize benchmark needs Xvfb")
    plan = sync_tree_plan()
    window_pair, rsync_pair = ensure_sync_pairs()
    for base in (window_pair, rsync_pair):
        reset_sync_pair(base, plan)
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = {k: v for k, v in os.environ.items() if k != "AT_SPI_BUS_ADDRESS"}
    env.update(DISPLAY=display, NO_AT_BRIDGE="1")
    try:
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.1)
        window, rsync, synced, lines = [], [], [], []
        for _ in range(RUNS):
            reset_sync_pair(window_pair, plan)
            out = subprocess.run([SYNC_BENCH, os.path.join(window_pair, "source"),
                                  os.path.join(window_pair, "target")],
                                 env=env, capture_output=True, text=True, check=True).stdout.strip()
            lines.append(out)
            window.append(float(out.split()[0]))
            reset_sync_pair(rsync_pair, plan)
            source, target = os.path.join(rsync_pair, "source") + "/", os.path.join(rsync_pair, "target") + "/"
            start = time.perf_counter()
            subprocess.run(["rsync", "-rtu", source, target], check=True)
            subprocess.run(["rsync", "-rtu", target, source], check=True)
            rsync.append(time.perf_counter() - start)
            # rsync leaves the writing to the system's later write-back; Quendril's copies are on the disk.
            subprocess.run(["sync"], check=True)
            synced.append(time.perf_counter() - start)
    finally:
        server.terminate()
        server.wait()
    print(f"Synchronize Folders of {SYNC_FILES} files in {SYNC_FOLDERS} folder pairs, {SYNC_NEWER} newer on "
          f"each side, \"Confirm overwrites\" on, every question Yes to All; best of {RUNS}, warm")
    for line in lines:
        print(f"  window: {line}")
    print(f"window, from OK to the end of the comparison that follows: {min(window):.3f} s; "
          f"rsync -rtu both ways: {min(rsync):.3f} s, ratio {min(window) / min(rsync):.2f}; then sync: "
          f"{min(synced):.3f} s, ratio {min(window) / min(synced):.2f}")


def ensure_sftp_tree(base, files=100_000, folders=500):
    """One tree of files spread over folders, named and nested as make_trees.py does."""
    sys.path.insert(0, HERE)
    import make_trees
    root = os.path.join(base, f"sftp-{files}-in-{folders}")
    marker = os.path.join(root, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", root], check=True)
        rng = random.Random(files)
        plan = make_trees.folder_plan(folders * 20, rng)
        for folder in plan:
            os.makedirs(os.path.join(root, "tree", folder), exist_ok=True)
        for index in range(files):
            path = os.path.join(root, "tree", plan[index % len(plan)], make_trees.file_name(rng, index))
            open(path, "w").close()
            seconds = make_trees.BASE_TIME + rng.randint(0, 200_000_000)
            os.utime(path, (seconds, seconds))
        open(marker, "w").close()
    return os.path.join(root, "tree")


def sftp_local():
    """The tree listed through sftp-server over a socket pair, against find -printf over the same tree."""
    base = os.environ.get("QUENDRIL_BENCH_DIR", "/tmp/quendril-bench")
    tree = ensure_sftp_tree(base)
    windows = (1, 16, 64, 256, 1024)
    commands = {"find -printf": ["find", tree, "-printf", "%p %T@\\n"]}
    for window in windows:
        commands[f"sftp, {window} in flight"] = [SFTP_LIST, "--window", str(window), "--print", tree,
                                                 SFTP_SERVER, "-e"]
    best = measure_all(commands)
    print("| listing 100,000 files in 500 folders | wall (s) | times find | requests per 100 entries |")
    print("|---|---|---|---|")
    find_wall = best["find -printf"][0]
    for name, (wall, _) in best.items():
        per_hundred = ""
        if name != "find -printf":
            stats = [commands[name][0], "--stats"] + commands[name][1:]
            report = subprocess.run(stats, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    text=True, check=True).stderr
            per_hundred = report.split("(")[1].split()[0]
        print(f"| {name} | {wall:.3f} | {wall / find_wall:.2f} | {per_hundred} |")


def real_trees():
    base = os.environ.get("QUENDRIL_BENCH_DIR", "/tmp/quendril-bench")
    source, target = ensure_usr_share(base)
    compare_trees("two copies of /usr/share (cp -a), 300 files touched in one", source, target)
    source, target = ensure_big_folder(base)
    compare_trees("one folder of 100,000 files on each side", source, target)
    # The stand-in for a network file system: every stat of every tool waits (an LD_PRELOAD shim).
    source, target = ensure_trees(20_000)
    delay = 100
    env = dict(os.environ, LD_PRELOAD=SLOW_STAT, QUENDRIL_STAT_DELAY_US=str(delay))
    commands = {name: command for name, command in scan_commands(source, target).items()
                if "lister" not in name and "2 cores" not in name}
    compare_trees(f"20,000 files, every stat waiting {delay} us (preloaded shim)", source, target, cold=False,
                  env=env, commands=commands)


def main():
    if sys.argv[1:2] == ["--window"]:
        # One case of the window's comparison, in the environment the caller set up (an accessibility bus).
        source, target, shown, reader = sys.argv[2:6]
        print(window_runs(source, target, shown == "1", reader == "1"))
        return
    if sys.argv[1:] == ["--response"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        window_response()
        return
    if sys.argv[1:] == ["--synchronize"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        synchronize_benchmark()
        return
    if sys.argv[1:] == ["--sftp-local"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        sftp_local()
        return
    if sys.argv[1:] == ["--remote"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        import remote_benchmark
        remote_benchmark.remote_benchmark()
        return
    if sys.argv[1:] == ["--copy"]:
        if "QUENDRIL_BUILD_DIR" not in os.environ:
            subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
        copy_benchmark()
        return
    if "QUENDRIL_BUILD_DIR" not in os.environ:
        subprocess.run([os.path.join(ROOT, "scripts", "build.sh")], check=True, stdout=subprocess.DEVNULL)
    print(f"{os.cpu_count()} cores; best of {RUNS} runs warm, of {COLD_RUNS} cold (page cache dropped before "
          f"each)")
    if sys.argv[1:] == ["--real"]:
        real_trees()
        return
    sizes = [int(arg) for arg in sys.argv[1:]] or [100_000]
    for files in sizes:
        source, target = ensure_trees(files)
        warm = compare_trees(f"{files} files", source, target)
        tool_wall = warm["quendril-scan --recurse"][0]
        for label, window in compare_in_window(source, target):
            print(f"the same comparison in the real window under Xvfb, {label}: {window:.3f} s, "
                  f"{window / tool_wall:.2f} times the scan tool")


if __name__ == "__main__":
    main()
