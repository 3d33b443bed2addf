#!/usr/bin/env python3
"""Runs the benchmarks of build-bench and prints one figure a line:
ratio NAME VALUE goal GOAL, and count server-opens N. Given the Windows build
as well (report.py build-bench build-win32, in a running Wine session), also
the start of kavelin.exe under Wine."""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
windows_build = sys.argv[2] if len(sys.argv) > 2 else None
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def demo(folder, program=None):
    program = program or os.path.join(build, "kavelin")
    subprocess.run([os.path.join(root, "tools", "make-demo"), program, folder], check=True)


def older_local(folder):
    # Every start then does the typical work: config.pro is newer on the server.
    subprocess.run(["touch", "-d", "2026-11-15 09:30:12 UTC", os.path.join(folder, "local/text/config.pro")], check=True)


def start_until_ok(command):
    """Seconds from the start until the line "ok." and the peak memory in KiB."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    for line in process.stdout:
        if line.rstrip("\n") == "ok.":
            break
    elapsed = time.perf_counter() - started
    # Not poll(): it would reap a child that has ended by itself, and its
    # peak memory with it. Until wait4 the pid stays ours, even as a zombie.
    os.kill(process.pid, signal.SIGTERM)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = status
    process.stdout.close()
    return elapsed, usage.ru_maxrss


def startup(update=True, floor_copies=False):
    """With update, every start updates config.pro (the typical work); without,
    every start finds the files in step, as most logins do. With floor_copies
    the baseline also replaces config.pro, in straight-line code, as safely as
    the program: the floor of the toolkit's start and the file system's work.

    The machine's speed drifts while it runs (it is shared), so the two
    programs start in pairs, in alternating order, and the figure is the
    median of the pairs' ratios."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        # Both programs start from the same folder, freshly copied and on disk.
        shutil.copy2(os.path.join(build, "bench", "qt_baseline"), folder)
        os.sync()
        ours_cmd = [os.path.join(folder, "kavelin")]
        base_cmd = [os.path.join(folder, "qt_baseline")]
        if floor_copies:
            base_cmd += [os.path.join(folder, "server/config.pro"), os.path.join(folder, "local/text/config.pro")]
        start_until_ok(ours_cmd)  # the first start of a fresh demo also writes config.sup

        def start(command):
            if update:
                older_local(folder)
            return start_until_ok(command)

        times, memory, ours_s, base_s = [], [], [], []
        for i in range(101):
            if i % 2 == 0:
                ours, base = start(ours_cmd), start(base_cmd)
            else:
                base, ours = start(base_cmd), start(ours_cmd)
            times.append(ours[0] / base[0])
            memory.append(ours[1] / base[1])
            ours_s.append(ours[0])
            base_s.append(base[0])
        return (statistics.median(times), statistics.median(memory), statistics.median(ours_s) * 1000,
                statistics.median(base_s) * 1000)


def startup_wine(pairs=31):
    """kavelin.exe under Wine, each start updating config.pro, against the
    bare Qt program cross-built the same way (one list box, one line), both
    with the Windows platform plugin in the Wine session's X server; pairs
    in alternating order, the median of their ratios."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder, os.path.join(windows_build, "kavelin.exe"))
        shutil.copy2(os.path.join(windows_build, "bench", "qt_baseline.exe"), folder)
        os.sync()
        ours_cmd = ["wine", os.path.join(folder, "kavelin.exe")]
        base_cmd = ["wine", os.path.join(folder, "qt_baseline.exe")]
        # Both once first: Wine maps each program's 40 MB on its first start.
        start_until_ok(ours_cmd)
        start_until_ok(base_cmd)

        def start(command):
            older_local(folder)
            return start_until_ok(command)[0]

        ratios, ours_s, base_s = [], [], []
        for i in range(pairs):
            if i % 2 == 0:
                ours, base = start(ours_cmd), start(base_cmd)
            else:
                base, ours = start(base_cmd), start(ours_cmd)
            ratios.append(ours / base)
            ours_s.append(ours)
            base_s.append(base)
        return statistics.median(ratios), statistics.median(ours_s) * 1000, statistics.median(base_s) * 1000


def share_first_line(delay=2.0):
    """Milliseconds from the start until the first log line, with the server's
    files behind a share that answers every call after `delay` seconds."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        older_local(folder)
        share = os.path.join(folder, "share")
        os.mkdir(share)
        mount = subprocess.Popen([os.path.join(root, "tests", "e2e", "slow_share.py"), os.path.join(folder, "server"),
                                  share, str(delay)], stderr=subprocess.DEVNULL)
        try:
            for _ in range(50):
                if os.path.ismount(share):
                    break
                time.sleep(0.1)
            ini = os.path.join(folder, "kavelin.ini")
            with open(ini) as f:
                text = f.read().replace("/server/", "/share/")
            with open(ini, "w") as f:
                f.write(text)
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            started = time.perf_counter()
            process = subprocess.Popen([os.path.join(folder, "kavelin")], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, env=env, text=True)
            process.stdout.readline()
            elapsed = time.perf_counter() - started
            process.kill()
            process.wait()
            process.stdout.close()
            return elapsed * 1000
        finally:
            subprocess.run(["fusermount3", "-u", share], stderr=subprocess.DEVNULL)
            mount.wait()


def server_opens():
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        older_local(folder)
        trace = os.path.join(tmp, "trace")
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat,stat,lstat,newfstatat,statx,access",
                        "-o", trace, os.path.join(build, "bench", "kavelin_console"), folder],
                       check=True, stdout=subprocess.DEVNULL)
        with open(trace) as f:
            return sum(1 for line in f if folder + "/server/" in line)


def medians():
    """Median real time of each benchmark, and the medians of its counters."""
    out = subprocess.run([os.path.join(build, "bench", "kavelin_bench"), "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"]] = b
    return result


def figure(name, value, goal):
    print(f"ratio {name} {value:.2f} goal {goal:.2f}", flush=True)


def times(name, program_ms, floor_ms):
    """What a ratio is a ratio of: the medians of both sides, in milliseconds."""
    print(f"time {name} {program_ms:.2f} {floor_ms:.2f}", flush=True)


start_ratio, rss_ratio, ours_ms, base_ms = startup()
figure("startup", start_ratio, 1.10)
times("startup", ours_ms, base_ms)
figure("startup-memory", rss_ratio, 1.10)
# Beside it: a start with nothing to copy, as most logins are, and the
# typical start against a floor that replaces config.pro as safely.
for name, kind in (("startup-in-step", dict(update=False)), ("startup-own", dict(floor_copies=True))):
    ratio, _, ours_ms, base_ms = startup(**kind)
    figure(name, ratio, 1.10)
    times(name, ours_ms, base_ms)
m = medians()
def find(prefix, field="real_time"):
    return next(v[field] for k, v in m.items() if k.startswith(prefix + "/") or k == prefix)
figure("update-run", find("BM_UpdateRun", "ratio"), 1.15)
times("update-run", find("BM_UpdateRun") / 1000, find("BM_UpdateRun", "floor_seconds") * 1000)
empty = {n: find(f"BM_EmptyPlot/{n}", "ratio") for n in (1000, 10000, 50000)}
for n, ratio in empty.items():
    figure(f"empty-{n}", ratio, 1.10)
    times(f"empty-{n}", find(f"BM_EmptyPlot/{n}"), find(f"BM_EmptyPlot/{n}", "floor_seconds") * 1000)
# The program's time per file at 50,000 files over that at 1,000, the two
# emptied alternately: a step that grows faster than the count (listing,
# log, status) shows here.
figure("empty-growth", find("BM_EmptyGrowth", "growth"), 1.5)
figure("copy-50MB", find("BM_Copy50MB", "ratio"), 1.05)
times("copy-50MB", find("BM_Copy50MB"), find("BM_Copy50MB", "floor_seconds") * 1000)
print(f"count server-opens {server_opens()}", flush=True)
if os.path.exists("/dev/fuse"):
    print(f"time share-2s-first-line {share_first_line():.0f}", flush=True)
if windows_build:
    ratio, ours_ms, base_ms = startup_wine()
    figure("startup-wine", ratio, 1.10)
    times("startup-wine", ours_ms, base_ms)
