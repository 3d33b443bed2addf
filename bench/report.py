#!/usr/bin/env python3
"""Runs the benchmarks of build-bench and prints one figure a line:
ratio NAME VALUE goal GOAL, time NAME PROGRAM_MS FLOOR_MS and count NAME N.
Given the Windows build as well (report.py build-bench build-win32, in a
running Wine session), also the start of kavelin.exe under Wine. BENCH_ONLY
(a comma-separated list) runs only those groups: startup, windowless,
startup-cold, run, window, share, wave, xcb and wine."""
import ctypes
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import queue
import tempfile
import threading
import time

build = sys.argv[1]
windows_build = sys.argv[2] if len(sys.argv) > 2 else None
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def settings_settle():
    """A kavelin.ini changed in the last 2 s may be in the middle of a save:
    the program looks at it again after 50 ms. No workstation's start meets
    one just written; the figures must not either. The program counts whole
    seconds, so 2 s after a change may still be the second 2 s on."""
    time.sleep(3.1)


def demo(folder, program=None):
    program = program or os.path.join(build, "kavelin")
    subprocess.run([os.path.join(root, "tools", "make-demo"), program, folder], check=True)
    settings_settle()


def older_local(folder):
    # Every start then does the typical work: config.pro is newer on the server.
    subprocess.run(["touch", "-d", "2026-11-15 09:30:12 UTC", os.path.join(folder, "local/text/config.pro")], check=True)


probe = os.path.join(build, "bench", "libpaint_probe.so")


def start_until_painted(command, platform="offscreen", display=None):
    """Seconds from the start until the first frame that shows the last log
    line "ok." has gone to the screen (bench/paint_probe.cpp, preloaded into
    either side), and the peak memory in KiB. With platform "xcb" the frame
    goes to the X server of `display`, else of $DISPLAY."""
    ready, told = os.pipe()
    env = dict(os.environ, QT_QPA_PLATFORM=platform, LD_PRELOAD=probe, PAINT_PROBE_FD=str(told))
    if display:
        env["DISPLAY"] = display
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                               pass_fds=(told,))
    os.close(told)
    said = os.read(ready, 16)
    elapsed = time.perf_counter() - started
    os.close(ready)
    # Not poll(): it would reap a child that has ended by itself, and its
    # peak memory with it. Until wait4 the pid stays ours, even as a zombie.
    os.kill(process.pid, signal.SIGTERM)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = status
    if said != b"painted\n":
        sys.exit(f"{command[0]} ended before it showed its last line (status {status})")
    return elapsed, usage.ru_maxrss


def evict(paths):
    """Drops the page cache of these files: the next start reads them from disk."""
    for path in paths:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def qt_libraries(programs):
    """The Qt libraries the programs load, and the platform plugins Qt looks through."""
    found = set()
    for program in programs:
        out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[0].startswith("libQt6") and os.path.exists(parts[2]):
                found.add(os.path.realpath(parts[2]))
    qtcore = next(p for p in found if "libQt6Core" in p)
    plugins = os.path.join(os.path.dirname(qtcore), "qt6", "plugins", "platforms")
    if os.path.isdir(plugins):
        found.update(os.path.join(plugins, name) for name in os.listdir(plugins))
    return sorted(found)


def cold_files(folder, programs):
    """What a cold start of either side reads from disk: every library both
    load (the program's window library with its own), the platform plugins Qt
    looks through, the fonts and fontconfig's configuration and caches."""
    found = set(qt_libraries(programs))
    window = os.path.join(folder, "kavelin-window.so")
    for program in programs + [window]:
        if not os.path.exists(program):
            continue
        found.add(os.path.realpath(program))
        out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[1] == "=>" and os.path.exists(parts[2]):
                found.add(os.path.realpath(parts[2]))
    for top in ("/etc/fonts", "/var/cache/fontconfig", "/usr/share/fonts"):
        for base, _, names in os.walk(top):
            found.update(os.path.join(base, name) for name in names
                         if os.path.isfile(os.path.join(base, name)))
    return sorted(found)


def pairs(count, ours_start, floor_start, before=None):
    """Starts the two sides in pairs, alternating which goes first, each start
    after `before`; returns the medians of the pairs' time ratios and memory
    ratios and of either side's times in milliseconds."""
    def start(side):
        if before:
            before()
        return side()

    ratios, memory, ours_s, floor_s = [], [], [], []
    for i in range(count):
        if i % 2 == 0:
            ours, floor = start(ours_start), start(floor_start)
        else:
            floor, ours = start(floor_start), start(ours_start)
        ratios.append(ours[0] / floor[0])
        memory.append(ours[1] / floor[1])
        ours_s.append(ours[0])
        floor_s.append(floor[0])
    return (statistics.median(ratios), statistics.median(memory), statistics.median(ours_s) * 1000,
            statistics.median(floor_s) * 1000)


def start_folder(tmp):
    """A fresh demo folder with the program and both floors beside it, on disk."""
    folder = os.path.join(tmp, "demo")
    demo(folder)
    for name in ("qt_baseline", "qt_floor"):
        shutil.copy2(os.path.join(build, "bench", name), folder)
    os.sync()
    return folder


def startup(floor="qt_baseline", update=True, cold=False, count=101, platform="offscreen", floor_args=()):
    """The program against a floor, both started from the same folder. With
    update, every start updates config.pro (the typical work); without, every
    start finds the files in step, as most logins do. With cold, the page
    cache of both programs and of the Qt libraries is dropped before every
    start.

    The machine's speed drifts while it runs (it is shared), so the two
    programs start in pairs, in alternating order, and the figure is the
    median of the pairs' ratios. Either side starts once first, and the
    first start of a fresh demo also writes config.sup."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = start_folder(tmp)
        ours_cmd = [os.path.join(folder, "kavelin")]
        floor_cmd = [os.path.join(folder, floor), *floor_args]
        start_until_painted(ours_cmd, platform)
        start_until_painted(floor_cmd, platform)
        files = [ours_cmd[0], floor_cmd[0]] + (cold_files(folder, [ours_cmd[0], floor_cmd[0]]) if cold else [])

        def before():
            if update:
                older_local(folder)
            if cold:
                evict(files)

        return pairs(count, lambda: start_until_painted(ours_cmd, platform),
                     lambda: start_until_painted(floor_cmd, platform), before)


def start_until_ended(command):
    """Seconds from the start until the program has ended, and its peak
    memory in KiB; a start that fails ends the benchmark."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - started
    process.returncode = status
    if status != 0:
        sys.exit(f"{command[0]} ended with status {status}")
    return elapsed, usage.ru_maxrss


def startup_windowless(count=101):
    """kavelin --no-window, each start updating config.pro, until it has
    ended, against the same file work written out without Qt (console_floor)
    and against the crash-safe shell script a login author would write
    (crash_safe_update.sh): two runs of alternating pairs from one folder."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        shutil.copy2(os.path.join(build, "bench", "console_floor"), folder)
        os.sync()
        ours_cmd = [os.path.join(folder, "kavelin"), "--no-window"]
        floor_cmd = [os.path.join(folder, "console_floor")]
        script_cmd = [os.path.join(root, "bench", "crash_safe_update.sh"), os.path.join(folder, "kavelin.ini")]
        for command in (ours_cmd, floor_cmd, script_cmd):
            older_local(folder)
            start_until_ended(command)

        def before():
            older_local(folder)

        against_floor = pairs(count, lambda: start_until_ended(ours_cmd), lambda: start_until_ended(floor_cmd), before)
        against_script = pairs(count, lambda: start_until_ended(ours_cmd), lambda: start_until_ended(script_cmd),
                               before)
        return against_floor, against_script


class SlowShare:
    """The server folder of a demo seen through bench/slow_share (FUSE), which
    answers every operation after `delay_ms`, at demo/share; kavelin.ini names
    the files there. Unmounted when done, also when a benchmark fails."""

    def __init__(self, folder, delay_ms, threads=None):
        self.share = os.path.join(folder, "share")
        os.mkdir(self.share)
        # Named after the run (BENCH_MOUNT_NAME), so that bench/run clears away
        # whatever a driver killed outright left mounted.
        name = os.environ.get("BENCH_MOUNT_NAME", "slow_share")
        # Many workstations at once: as many threads as operations in
        # flight, and no page cache shared by the simulated machines.
        env = dict(os.environ, SLOW_SHARE_THREADS=str(threads), SLOW_SHARE_DIRECT="1") if threads else None
        self.process = subprocess.Popen([os.path.join(build, "bench", "slow_share"), os.path.join(folder, "server"),
                                         self.share, str(delay_ms), name], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, env=env)
        for _ in range(100):
            if os.path.ismount(self.share):
                break
            time.sleep(0.05)
        else:
            self.close()
            sys.exit("the slow share did not mount")
        ini = os.path.join(folder, "kavelin.ini")
        with open(ini, newline="") as f:
            text = f.read().replace("/server/", "/share/")
        with open(ini, "w", newline="") as f:
            f.write(text)
        settings_settle()

    def operations(self):
        """The operations since the last call (or the mount)."""
        self.process.send_signal(signal.SIGUSR1)
        return int(self.process.stdout.readline().split()[1])

    def close(self):
        subprocess.run(["fusermount3", "-u", self.share], stderr=subprocess.DEVNULL)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def share_waits(delay_ms=20, count=9):
    """How many share answers a start waits for one after another: the update
    run without a window (kavelin_console) on a share that answers every
    operation after `delay_ms`, against the same run on the local disk,
    (share - local) / delay, medians of `count` runs each. For the typical
    start (config.pro newer on the server) and for one that finds all in step."""
    console = os.path.join(build, "bench", "kavelin_console")
    waits = {}
    for typical in (True, False):
        with tempfile.TemporaryDirectory() as tmp:
            folder = start_folder(tmp)
            ini = os.path.join(folder, "kavelin.ini")
            with open(ini, newline="") as f:
                local_ini = f.read()

            def run():
                if typical:
                    older_local(folder)
                started = time.perf_counter()
                subprocess.run([console, folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
                return time.perf_counter() - started

            run()  # the first start writes config.sup
            local = statistics.median(run() for _ in range(count))
            with SlowShare(folder, delay_ms):
                run()
                shared = statistics.median(run() for _ in range(count))
            with open(ini, "w", newline="") as f:
                f.write(local_ini)
        waits["typical" if typical else "in-step"] = (shared - local) / (delay_ms / 1000)
    return waits


def share(delay_ms, update=True, count=31):
    """A start with the server's files behind a share that answers every
    operation after `delay_ms`: the program against the floor of the same
    work (qt_floor: the three server files side by side on a thread started
    before Qt, config.sup opened and read, a config.pro looked at and opened
    only to be replaced). With
    update the typical start (config.pro newer on the server), without one
    that finds all in step. Also the server operations of one start of
    either side."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = start_folder(tmp)
        with SlowShare(folder, delay_ms) as slow:
            ours_cmd = [os.path.join(folder, "kavelin")]
            floor_cmd = [os.path.join(folder, "qt_floor")]
            start_until_painted(ours_cmd)
            start_until_painted(floor_cmd)

            def before():
                if update:
                    older_local(folder)

            ops = {}
            for name, command in (("ours", ours_cmd), ("floor", floor_cmd)):
                before()
                slow.operations()
                start_until_painted(command)
                ops[name] = slow.operations()
            result = pairs(count, lambda: start_until_painted(ours_cmd), lambda: start_until_painted(floor_cmd),
                           before)
            return result, ops


def login_wave(starts=50, delay_ms=20, waves=5, alone=15):
    """The site's 8:00: `starts` workstations start at once, windowless, each
    its own folder (kavelin.ini, local files, working directories), all of
    them against one share that answers every operation after `delay_ms`,
    32 at once (one process of 32 threads, as a file server answers a
    finite number of calls at once), and without a page cache (the
    simulated machines share one kernel; SLOW_SHARE_DIRECT). Every start is the typical one (its
    config.pro older than the server's). Returns the 95th percentile of the
    starts' times over `waves` waves against the median of `alone` starts of
    one workstation on its own, both in milliseconds, and the share
    operations per start in a wave and alone."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        program = os.path.join(folder, "kavelin")
        with open(os.path.join(folder, "kavelin.ini"), newline="") as f:
            lines = f.read().split("\r\n")
        stations = []
        for n in range(starts):
            station = os.path.join(tmp, f"station{n:02d}")
            for part in ("local", "plot", "trail"):
                shutil.copytree(os.path.join(folder, part), os.path.join(station, part), symlinks=True)
            ini = os.path.join(station, "kavelin.ini")
            # The server's lines name the share; the others this station's own.
            own = [line.replace(folder, station) for line in lines[3:8]]
            with open(ini, "w", newline="") as f:
                f.write("\r\n".join([line.replace("/server/", "/share/") for line in lines[:3]] + own + [""]))
            stations.append(station)
        settings_settle()  # every kavelin.ini written long before its login

        def typical(station):
            older_local(station)
            return [program, "--no-window", "--ini=" + os.path.join(station, "kavelin.ini")]

        def quiet(command):
            return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))

        def ended_well(code):
            # A start that failed did other work than the typical one.
            if code != 0:
                sys.exit(f"a start of the login wave ended with {code}")

        with SlowShare(folder, delay_ms, threads=32) as slow:
            for station in stations:  # each station's first start writes its config.sup
                ended_well(quiet(typical(station)).wait())
            times = []
            slow.operations()
            for _ in range(alone):
                command = typical(stations[0])
                started = time.perf_counter()
                code = quiet(command).wait()
                times.append(time.perf_counter() - started)
                ended_well(code)
            alone_ops = slow.operations() / alone
            alone_ms = statistics.median(times) * 1000
            wave_times = []
            wave_ops = 0
            for _ in range(waves):
                commands = [typical(station) for station in stations]
                started, running = {}, {}
                for command in commands:
                    started_at = time.perf_counter()
                    process = quiet(command)
                    started[process.pid], running[process.pid] = started_at, process
                while running:
                    pid, status = os.wait()
                    ended = time.perf_counter()
                    if pid not in running:
                        continue
                    ended_well(os.waitstatus_to_exitcode(status))
                    running.pop(pid).returncode = 0
                    wave_times.append(ended - started[pid])
                wave_ops += slow.operations()
            wave_times.sort()
            p95 = wave_times[int(0.95 * (len(wave_times) - 1))] * 1000
            return p95, alone_ms, wave_ops / (waves * starts), alone_ops


def share_first_line(delay_ms=2000):
    """Milliseconds from the start until the first log line, with the server's
    files behind a share that answers every operation after `delay_ms`."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder)
        older_local(folder)
        with SlowShare(folder, delay_ms):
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


class WindowMaps:
    """When windows with a title get mapped in the X server of $DISPLAY (that
    of the Wine session), watched through Xlib on the root window."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x = x
        # A window may be gone before it is looked at (Wine maps and drops
        # short-lived ones): Xlib's default handler would end the whole run
        # on that BadWindow; this one lets the look fail.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler_type(lambda display, error: 0)
        x.XSetErrorHandler.argtypes = [handler_type]
        x.XSetErrorHandler(self._ignore)
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display for the Wine start-up figure")
        substructure_notify = 1 << 19
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), substructure_notify)
        x.XFlush(self.display)
        self.times = queue.Queue()
        threading.Thread(target=self._watch, daemon=True).start()

    def _watch(self):
        map_notify = 19
        event = (ctypes.c_long * 24)()
        while True:
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event[0] & 0xFFFFFFFF != map_notify:
                continue
            mapped = time.perf_counter()
            name = ctypes.c_char_p()
            # XMapEvent: type, serial, send_event, display, event, window.
            if self.x.XFetchName(self.display, ctypes.c_ulong(event[5]).value, ctypes.byref(name)) and name.value:
                self.times.put(mapped)

    def first_after(self, moment):
        while True:
            mapped = self.times.get(timeout=30)
            if mapped >= moment:
                return mapped


def start_until_ok_and_shown(command, maps):
    """Seconds from the start until both the line "ok." is on standard output
    and the program's window has been mapped: a Windows program takes no
    paint probe, and kavelin.exe prints "ok." before its window exists."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in process.stdout:
        if line.rstrip("\r\n") == "ok.":
            break
    said = time.perf_counter()
    shown = maps.first_after(started)
    process.kill()
    process.wait()
    process.stdout.close()
    return max(said, shown) - started


def startup_wine(count=31):
    """kavelin.exe under Wine, each start updating config.pro, against the
    bare Qt program cross-built the same way (one list box, one line), both
    with the Windows platform plugin in the Wine session's X server; pairs
    in alternating order, the median of their ratios."""
    maps = WindowMaps()
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder, os.path.join(windows_build, "kavelin.exe"))
        shutil.copy2(os.path.join(windows_build, "bench", "qt_baseline.exe"), folder)
        os.sync()
        ours_cmd = ["wine", os.path.join(folder, "kavelin.exe")]
        base_cmd = ["wine", os.path.join(folder, "qt_baseline.exe")]
        # Both once first: Wine maps each program's 40 MB on its first start.
        start_until_ok_and_shown(ours_cmd, maps)
        start_until_ok_and_shown(base_cmd, maps)

        def start(command):
            older_local(folder)
            return start_until_ok_and_shown(command, maps), 1

        ratio, _, ours_ms, base_ms = pairs(count, lambda: start(ours_cmd), lambda: start(base_cmd))
        return ratio, ours_ms, base_ms


def startup_wine_windowless(count=31):
    """kavelin.com --no-window under Wine (the start runs in kavelin.com, no
    kavelin.exe, no toolkit), each start updating config.pro, until it has
    ended, against a console program that prints one line and ends
    (console_baseline.exe, linked the same way): pairs in alternating order."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "demo")
        demo(folder, os.path.join(windows_build, "kavelin.exe"))
        for name in ("kavelin.com", os.path.join("bench", "console_baseline.exe")):
            shutil.copy2(os.path.join(windows_build, name), folder)
        os.sync()
        ours_cmd = ["wine", os.path.join(folder, "kavelin.com"), "--no-window"]
        base_cmd = ["wine", os.path.join(folder, "console_baseline.exe")]
        for command in (ours_cmd, base_cmd):
            older_local(folder)
            start_until_ended(command)

        def before():
            older_local(folder)

        ratio, _, ours_ms, base_ms = pairs(count, lambda: start_until_ended(ours_cmd),
                                           lambda: start_until_ended(base_cmd), before)
        return ratio, ours_ms, base_ms


class OwnDisplay:
    """An X server of its own (Xvfb), with no other client: by default it
    resets whenever its last client goes, as a kiosk session's or the first
    program of a login's does; with keep, it keeps its state (-noreset)."""

    def __init__(self, keep):
        ready, told = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1024x768x24", "-nolisten",
                                         "tcp"] + (["-noreset"] if keep else []), pass_fds=(told,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        number = os.read(ready, 16).decode().strip()
        os.close(ready)
        if not number:
            self.close()
            sys.exit("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def display_reset(count=51):
    """The program's typical start on a display with no other client, which
    resets between clients, against the same start on one that keeps its
    state: pairs in alternating order, the frame going to either X server."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = start_folder(tmp)
        command = [os.path.join(folder, "kavelin")]
        with OwnDisplay(keep=False) as resets, OwnDisplay(keep=True) as keeps:
            for display in (resets.display, keeps.display):
                start_until_painted(command, "xcb", display)

            def before():
                older_local(folder)

            return pairs(count, lambda: start_until_painted(command, "xcb", resets.display),
                         lambda: start_until_painted(command, "xcb", keeps.display), before)


def medians(program="kavelin_bench"):
    """Median real time of each benchmark, and the medians of its counters."""
    out = subprocess.run([os.path.join(build, "bench", program), "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"]] = b
    return result


def figure(name, value, goal, floor=True):
    """A ratio against its goal; `floor` false for one against another way to
    do the job (the shell script), which is no floor and may well be slower."""
    print(f"ratio {name} {value:.3f} goal {goal:.2f}", flush=True)
    # Far below 1, the floor does more, or does it worse, than the same work.
    if floor and value < 0.95:
        print(f"check {name} {value:.3f}: below 0.95, the floor may not do the same work the fewest way", flush=True)


def times(name, program_ms, floor_ms):
    """What a ratio is a ratio of: the medians of both sides, in milliseconds."""
    print(f"time {name} {program_ms:.2f} {floor_ms:.2f}", flush=True)


# A benchmark stopped by a signal still unmounts its slow share (the
# finally blocks run).
for stop in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(stop, lambda number, _: sys.exit(128 + number))

only = os.environ.get("BENCH_ONLY")


def wanted(group):
    return not only or group in only.split(",")


if wanted("startup"):
    start_ratio, rss_ratio, ours_ms, base_ms = startup()
    figure("startup", start_ratio, 1.10)
    times("startup", ours_ms, base_ms)
    figure("startup-memory", rss_ratio, 1.10)
    # Beside it: a start with nothing to copy, as most logins are, and the
    # typical start against the floor that does the same work.
    for name, kind in (("startup-in-step", dict(update=False)), ("startup-own", dict(floor="qt_floor", floor_args=["--one-after-another"]))):
        ratio, _, ours_ms, base_ms = startup(**kind)
        figure(name, ratio, 1.10)
        times(name, ours_ms, base_ms)
if wanted("windowless"):
    (ratio, _, ours_ms, floor_ms), (script_ratio, _, ours_script_ms, script_ms) = startup_windowless()
    figure("startup-windowless", ratio, 1.25)
    times("startup-windowless", ours_ms, floor_ms)
    figure("startup-windowless-script", script_ratio, 0.35, floor=False)
    times("startup-windowless-script", ours_script_ms, script_ms)
if wanted("startup-cold"):
    ratio, _, ours_ms, base_ms = startup(cold=True, count=51)
    figure("startup-cold", ratio, 1.15)
    times("startup-cold", ours_ms, base_ms)
if wanted("run"):
    m = medians()

    def find(prefix, field="real_time"):
        return next(v[field] for k, v in m.items() if k.startswith(prefix + "/") or k == prefix)

    # The floor takes the three server files one after another and side by
    # side; the faster of the two on this disk is the floor.
    order = min(("one_after_another", "side_by_side"), key=lambda o: find("BM_UpdateRun", "floor_seconds_" + o))
    figure("update-run", find("BM_UpdateRun", "ratio_" + order), 1.10)
    program_ms, floor_ms = find("BM_UpdateRun") / 1000, find("BM_UpdateRun", "floor_seconds_" + order) * 1000
    times("update-run", program_ms, floor_ms)
    # What the program does beyond its floor, in time rather than as a share of it.
    print(f"count update-run-beyond-floor-us {(program_ms - floor_ms) * 1000:.0f}", flush=True)
    print(f"count update-run-floor {order.replace('_', '-')}", flush=True)
    empty = {n: find(f"BM_EmptyPlot/{n}", "ratio") for n in (1000, 10000, 50000)}
    for n, ratio in empty.items():
        figure(f"empty-{n}", ratio, 1.10)
        times(f"empty-{n}", find(f"BM_EmptyPlot/{n}"), find(f"BM_EmptyPlot/{n}", "floor_seconds") * 1000)
    # The program's time per file at 50,000 files over that at 1,000, the two
    # emptied alternately: a step that grows faster than the count (listing,
    # log, status) shows here.
    figure("empty-growth", find("BM_EmptyGrowth", "growth"), 1.20)
    for mib in (50, 64):
        figure(f"copy-{mib}MB", find(f"BM_Copy/{mib}", "ratio"), 1.02 if mib == 50 else 1.30)
        times(f"copy-{mib}MB", find(f"BM_Copy/{mib}"), find(f"BM_Copy/{mib}", "floor_seconds") * 1000)
if wanted("window"):
    m = medians("kavelin_window_bench")
    empty = next(v for k, v in m.items() if k.startswith("BM_EmptyWindow"))
    figure("empty-10000-window", empty["ratio"], 1.10)
    times("empty-10000-window", empty["real_time"], empty["floor_seconds"] * 1000)
if wanted("share") and os.path.exists("/dev/fuse"):
    for delay, update in ((1, True), (10, True), (50, True), (10, False)):
        name = f"share-{delay}ms" + ("" if update else "-in-step")
        (ratio, _, ours_ms, floor_ms), found = share(delay, update)
        figure(name, ratio, 1.03)
        times(name, ours_ms, floor_ms)
        if delay == 10:
            if update:
                ops = found
            else:
                ops_in_step = found
    print(f"count share-ops {ops['ours']} goal 15", flush=True)
    print(f"count share-ops-in-step {ops_in_step['ours']} goal 9", flush=True)
    print(f"count share-ops-in-step-floor {ops_in_step['floor']}", flush=True)
    waits = share_waits()
    print(f"count share-waits {waits['typical']:.1f} goal 5", flush=True)
    print(f"count share-waits-in-step {waits['in-step']:.1f} goal 4", flush=True)
    print(f"count share-ops-floor {ops['floor']}", flush=True)
    print(f"time share-2s-first-line {share_first_line():.0f}", flush=True)
if wanted("wave") and os.path.exists("/dev/fuse"):
    p95, alone_ms, wave_ops, alone_ops = login_wave()
    figure("login-wave-50", p95 / alone_ms, 1.50)
    times("login-wave-50", p95, alone_ms)
    print(f"count login-wave-ops-per-start {wave_ops:.1f}", flush=True)
    print(f"count login-wave-ops-alone {alone_ops:.1f}", flush=True)
if wanted("xcb"):
    if os.environ.get("DISPLAY"):
        # The same start as startup, its frame going to a real X server
        # (the Wine session's Xvfb) instead of Qt's offscreen platform.
        ratio, _, ours_ms, base_ms = startup(platform="xcb")
        figure("startup-xcb", ratio, 1.10)
        times("startup-xcb", ours_ms, base_ms)
    else:
        print("startup-xcb: no X display ($DISPLAY)", flush=True)
    if shutil.which("Xvfb"):
        ratio, _, resets_ms, keeps_ms = display_reset()
        figure("display-reset", ratio, 1.15)
        times("display-reset", resets_ms, keeps_ms)
if wanted("wine") and windows_build:
    ratio, ours_ms, base_ms = startup_wine()
    figure("startup-wine", ratio, 1.10)
    times("startup-wine", ours_ms, base_ms)
    ratio, ours_ms, base_ms = startup_wine_windowless()
    figure("startup-wine-windowless", ratio, 1.25)
    times("startup-wine-windowless", ours_ms, base_ms)
