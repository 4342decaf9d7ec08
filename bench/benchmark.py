#!/usr/bin/env python3
"""Times the scan tool against rsync and find on the same two trees, warm caches, best of several runs.

Usage: bench/benchmark.py [FILES ...]   (default 100000; the trees are kept under $QUENDRIL_BENCH_DIR or
/tmp/quendril-bench and reused by later runs)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCAN_TOOL = os.path.join(ROOT, "build", "bench", "quendril-scan")
GUI_BENCH = os.path.join(ROOT, "build", "bench", "quendril-gui-bench")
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


def compare_in_window(source, target):
    """Best time of one comparison in the program's own (hidden) window, on an Xvfb display of its own."""
    display = next((f":{n}" for n in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")), None)
    if display is None or not shutil.which("Xvfb"):
        return None
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.1)
        env = dict(os.environ, DISPLAY=display)
        times = []
        for _ in range(RUNS):
            out = subprocess.run([GUI_BENCH, source, target], env=env, capture_output=True, text=True, check=True)
            times.append(float(out.stdout.split()[0]))
        return min(times)
    finally:
        server.terminate()
        server.wait()


def main():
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
        window = compare_in_window(source, target)
        if window is not None:
            print(f"the same comparison in the real window (hidden, under Xvfb): {window:.3f} s, "
                  f"{window / tool_wall:.2f} times the scan tool")


if __name__ == "__main__":
    main()
