#!/usr/bin/python3
"""What the headless unit costs at start and at rest, run by hand: start to first frame, start to the disclaimer less
the splash's fixed 8 s, resident memory and the wake-ups of each thread over a window, for one or more corvan binaries side by side in the same run (for example
the build before a change and after it).

  bench/unit_costs.py [--runs N] [--seconds S] [--menu] BINARY [BINARY ...]
  bench/unit_costs.py --views [--view-seconds S] [--soak-seconds S] BINARY [BINARY ...]

Each run starts the binary in a fresh data directory of its own (the first start writes its settings, later
starts in the same directory read them), waits for the log line of the first frame, lets the unit rest, and
reads /proc. With --menu the start-up menu is opened (MENU tapped on the splash) before the unit rests.
Figures are medians over the runs.

With --views the units run in the simulator (the build's recorded sonar pair in their data directories): the CPU of
the sonar view scrolling and of the chart view under the simulator's moving boat, each over --view-seconds (60),
one unit after another; then, all binaries' units in parallel, VmRSS/VmHWM after --soak-seconds (600) of sonar
then chart (half each), and after as long in the chart view with 150 AIS targets reporting on the AIS channel, with
the most targets the pool logged holding."""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import tempfile
import shutil
import sys
import termios
import threading
import time

MENU_KEY = 50
EXIT_KEY, DOWN_KEY, RIGHT_KEY, VIEW_KEY = 30, 108, 49, 28
SONAR_VIEW, CHART_VIEW = "49", "28"
HERE = os.path.dirname(os.path.abspath(__file__))
SPLASH_MS = 8000  # the splash stays this long before the disclaimer whatever the start-up costs
TAP_SECONDS = 0.15


class Log:
    """The unit's log read on a thread of its own, so the unit never blocks on a full pipe."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self.read, args=(stream,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            with self.cond:
                self.lines.append((time.monotonic(), line))
                self.cond.notify_all()

    def wait_for(self, text, since, deadline):
        """The time of the first line at or after index since that holds text, or None at the deadline."""
        with self.cond:
            while True:
                for at, line in self.lines[since:]:
                    if text in line:
                        return at
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self.cond.wait(remaining)


def tap(fifo, code):
    for value in (1, 0):
        os.write(fifo, struct.pack("llHHi", 0, 0, 1, code, value))
        time.sleep(TAP_SECONDS)


def open_menu(log, fifo):
    """Taps MENU until the start-up menu says it is open (it takes the key only once the splash holds the keys)."""
    for _ in range(40):
        since = len(log.lines)
        tap(fifo, MENU_KEY)
        if log.wait_for("start-up menu open", since, time.monotonic() + 0.5) is not None:
            return True
    return False


def threads(pid):
    """Per thread name: voluntary context switches (wake-ups) and CPU ticks, summed over threads of one name."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                switches = next(int(l.split()[1]) for l in f if l.startswith("voluntary_ctxt_switches"))
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
        except (OSError, StopIteration):
            continue
        s, t = out.get(name, (0, 0))
        out[name] = (s + switches, t + ticks)
    return out


def memory(pid):
    with open(f"/proc/{pid}/status") as f:
        return {l.split(":")[0]: int(l.split()[1]) for l in f if l.startswith(("VmRSS", "VmHWM"))}


def run_once(binary, data_dir, seconds, menu):
    env = dict(os.environ, CORVAN_CWD=data_dir, CORVAN_HEADLESS="1")
    fifo = None
    if menu:
        fifo_path = os.path.join(data_dir, "keys.fifo")
        if not os.path.exists(fifo_path):
            os.mkfifo(fifo_path)
        env["CORVAN_KEYS"] = fifo_path
    start = time.monotonic()
    unit = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if menu:
        fifo = os.open(fifo_path, os.O_WRONLY)
    log = Log(unit.stdout)
    at = log.wait_for("first frame shown", 0, start + 60)
    first_frame = None if at is None else (at - start) * 1000
    if menu and not open_menu(log, fifo):
        print("  the start-up menu did not open")
    time.sleep(3)  # settle past start-up
    before = threads(unit.pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    after = threads(unit.pid)
    elapsed = time.monotonic() - t0
    mem = memory(unit.pid)
    disclaimer = None
    if not menu:
        at = log.wait_for("showing the chart disclaimer", 0, start + 60)
        disclaimer = None if at is None else (at - start) * 1000 - SPLASH_MS
    unit.send_signal(signal.SIGINT)
    try:
        unit.wait(timeout=30)
    except subprocess.TimeoutExpired:
        unit.kill()
        unit.wait()
    if fifo is not None:
        os.close(fifo)
    hz = os.sysconf("SC_CLK_TCK")
    per_thread = {n: (after[n][0] - before.get(n, (0, 0))[0]) / elapsed for n in after}
    cpu = sum(after[n][1] - before.get(n, (0, 0))[1] for n in after) / hz / elapsed * 100
    return first_frame, disclaimer, mem, per_thread, cpu


def tap_until(log, fifo, code, text, tries=40, wait=1.5):
    for _ in range(tries):
        since = len(log.lines)
        tap(fifo, code)
        if log.wait_for(text, since, time.monotonic() + wait) is not None:
            return True
    return False


def last_view(log):
    for _, line in reversed(log.lines):
        if "key CVEW = " in line:
            return line.split("key CVEW = ")[1].split()[0]
    return None


def show_view(log, fifo, view):
    """Steps VIEW until the view key reports the view; each press waits for the change it makes."""
    for _ in range(30):
        if last_view(log) == view:
            return True
        since = len(log.lines)
        tap(fifo, VIEW_KEY)
        log.wait_for("key CVEW = ", since, time.monotonic() + 15)
    return last_view(log) == view


class SimUnit:
    """A unit started into the simulator through the start-up menu, its keys through a FIFO."""

    def __init__(self, binary, data_dir, sim_pair):
        os.makedirs(os.path.join(data_dir, "SONARSIM"), exist_ok=True)
        for name in os.listdir(sim_pair):
            shutil.copy(os.path.join(sim_pair, name), os.path.join(data_dir, "SONARSIM", name))
        fifo_path = os.path.join(data_dir, "keys.fifo")
        os.mkfifo(fifo_path)
        env = dict(os.environ, CORVAN_CWD=data_dir, CORVAN_HEADLESS="1", CORVAN_KEYS=fifo_path,
                   CORVAN_LOG_KEYS="CMNU,CVEW,SAIS")
        self.binary, self.data_dir = binary, data_dir
        self.unit = subprocess.Popen([binary, "nodisclaimer"], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        self.fifo = os.open(fifo_path, os.O_WRONLY)
        self.log = Log(self.unit.stdout)
        self.ok = self.enter()

    def enter(self):
        log, fifo = self.log, self.fifo
        if log.wait_for("waiting for the menu task", 0, time.monotonic() + 60) is None:
            return False
        if not open_menu(log, fifo):
            return False
        tap(fifo, DOWN_KEY)
        if not tap_until(log, fifo, RIGHT_KEY, "system state 4"):
            return False
        if log.wait_for("key CMNU = 1 ", 0, time.monotonic() + 60) is None:
            return False
        return tap_until(log, fifo, EXIT_KEY, "key CMNU = 0 ", tries=10, wait=3)

    def view(self, view):
        return show_view(self.log, self.fifo, view)

    def last(self, text):
        """The last logged line holding text, or ""."""
        for _, line in reversed(list(self.log.lines)):
            if text in line:
                return line
        return ""

    def press(self, code, text, wait=3):
        """Taps the key and waits for a line holding text logged after it; true when it came."""
        since = len(self.log.lines)
        tap(self.fifo, code)
        return self.log.wait_for(text, since, time.monotonic() + wait) is not None

    def close_menus(self):
        for _ in range(6):
            if "key CMNU = 0 " in self.last("key CMNU = ") or not self.last("key CMNU = "):
                return
            self.press(EXIT_KEY, "key CMNU = ")

    def tracking_on(self):
        """Main menu, Accessories, "AIS", "Tracking Target" On: AIS targets are filed only while it is on. The AIS
        row shows once the channel's sentences are parsed, so the tab is opened again until it has it."""
        for _ in range(12):
            self.close_menus()
            self.press(MENU_KEY, "key CMNU = ")
            self.press(MENU_KEY, "key CMNU = 3 ", wait=10)
            self.log.wait_for("main menu drawn: ", len(self.log.lines), time.monotonic() + 1)
            for _ in range(3):
                if ", tab bar " in self.last("main menu drawn: "):
                    break
                self.press(EXIT_KEY, "main menu drawn: ")
            for _ in range(10):
                if "drawn: tab Accessories," in self.last("main menu drawn: "):
                    break
                self.press(RIGHT_KEY, "main menu drawn: ")
            line = self.last("main menu drawn: ")
            if "tab Accessories, " in line and int(line.split("tab Accessories, ")[1].split()[0]) >= 2:
                break
            time.sleep(5)
        else:
            return False
        for _ in range(10):
            if self.last("menu drawn: ").rstrip().endswith(", item AIS"):
                break
            self.press(DOWN_KEY, "menu drawn: ")
        if not self.last("menu drawn: ").rstrip().endswith(", item AIS"):
            return False
        if not any(self.press(RIGHT_KEY, "key CMNU = 5 ") for _ in range(6)):
            return False
        ok = any(self.press(RIGHT_KEY, "key SAIS = 1 ") for _ in range(6))
        self.close_menus()
        return ok

    def cpu_over(self, seconds):
        before = threads(self.unit.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        after = threads(self.unit.pid)
        elapsed = time.monotonic() - t0
        return sum(after[n][1] - before.get(n, (0, 0))[1] for n in after) / os.sysconf("SC_CLK_TCK") / elapsed * 100

    def stop(self):
        self.unit.send_signal(signal.SIGINT)
        try:
            self.unit.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.unit.kill()
            self.unit.wait()
        os.close(self.fifo)


class AisFeed:
    """150 ships' position and static reports written into the unit's AIS channel, a round a second."""

    def __init__(self, data_dir):
        corpus = os.path.join(data_dir, "ais.txt")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "tests", "nmea", "data", "ais_corpus.py"), "bench",
                        corpus, "300", "150"], check=True)
        with open(corpus, newline="") as f:
            self.lines = [l.strip() + "\r\n" for l in f if l.strip()]
        self.link = os.path.join(data_dir, "devroot", "dev", "ttySC0")
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.feed, daemon=True)
        self.thread.start()

    def feed(self):
        fd = os.open(self.link, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        attrs = termios.tcgetattr(fd)
        attrs[0] = attrs[1] = attrs[3] = 0  # raw
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
        while not self.stopped.is_set():
            for line in self.lines:
                try:
                    os.write(fd, line.encode())
                except BlockingIOError:
                    pass
                try:
                    while os.read(fd, 4096):
                        pass
                except (BlockingIOError, OSError):
                    pass
                time.sleep(0.002)  # a receiver's line pace, not a wait for the unit
            self.stopped.wait(1)
        os.close(fd)

    def stop(self):
        self.stopped.set()
        self.thread.join()


def view_cpu(binary, view, seconds, sim_pair):
    with tempfile.TemporaryDirectory(prefix="corvan-view-") as data_dir:
        unit = SimUnit(binary, data_dir, sim_pair)
        try:
            if not unit.ok or not unit.view(view):
                return None
            time.sleep(5)  # past the view's first drawing
            return unit.cpu_over(seconds)
        finally:
            unit.stop()


def pool_count(log):
    """The most targets the AIS pool logged holding, or None when it logged no count."""
    counts = [int(line.split("AIS: ")[1].split()[0]) for _, line in list(log.lines)
              if "targets in the pool" in line]
    return max(counts) if counts else None


def soak(binary, seconds, ais, sim_pair, results, key):
    with tempfile.TemporaryDirectory(prefix="corvan-soak-") as data_dir:
        unit = SimUnit(binary, data_dir, sim_pair)
        feed = None
        try:
            if not unit.ok:
                return
            if ais:
                feed = AisFeed(data_dir)
                if unit.view(CHART_VIEW) and unit.tracking_on():
                    time.sleep(seconds)
                    results[key] = memory(unit.unit.pid)
                    results[key]["targets"] = pool_count(unit.log)
            elif unit.view(SONAR_VIEW):
                time.sleep(seconds / 2)
                if unit.view(CHART_VIEW):
                    time.sleep(seconds / 2)
                    results[key] = memory(unit.unit.pid)
        finally:
            if feed is not None:
                feed.stop()
            unit.stop()


def views_main(args):
    sim_pair = args.sim_pair or os.path.join(os.path.dirname(os.path.abspath(args.binaries[0])), "data", "SONARSIM")
    results = {}
    soaks = [threading.Thread(target=soak, args=(b, args.soak_seconds, ais, sim_pair, results, (b, ais)))
             for b in args.binaries for ais in (False, True)]
    for t in soaks:
        t.start()
    cpu = {}
    for view, name in ((SONAR_VIEW, "sonar"), (CHART_VIEW, "chart")):
        for b in args.binaries:
            cpu[(b, name)] = view_cpu(b, view, args.view_seconds, sim_pair)
    for t in soaks:
        t.join()
    for b in args.binaries:
        print(b)
        for name, what in (("sonar", "sonar view scrolling"), ("chart", "chart view, moving boat")):
            c = cpu[(b, name)]
            print(f"  {what}: " + (f"{c:.2f} % of a core over {args.view_seconds:.0f} s" if c is not None
                                    else "the view was not reached"))
        for ais, what in ((False, "sonar + chart"), (True, "150 AIS targets")):
            m = results.get((b, ais))
            targets = ""
            if m and ais:
                n = m.get("targets")
                targets = f", {n} targets in the pool" if n is not None else ", the pool logged no count"
            print(f"  after {args.soak_seconds / 60:.0f} min of {what}: " +
                  (f"VmRSS {m['VmRSS'] / 1024:.1f} MB, VmHWM {m['VmHWM'] / 1024:.1f} MB{targets}" if m
                   else "not reached"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--menu", action="store_true", help="rest with the start-up menu open")
    parser.add_argument("--views", action="store_true", help="the simulator's sonar and chart runs")
    parser.add_argument("--view-seconds", type=float, default=60)
    parser.add_argument("--soak-seconds", type=float, default=600)
    parser.add_argument("--sim-pair", help="the simulator's sonar file pair (default: data/SONARSIM beside the "
                        "first binary)")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    if args.views:
        views_main(args)
        return
    for binary in args.binaries:
        frames, disclaimers, rss, hwm, cpus, wakes = [], [], [], [], [], {}
        with tempfile.TemporaryDirectory(prefix="corvan-costs-") as data_dir:
            for _ in range(args.runs):
                frame, disclaimer, mem, per_thread, cpu = run_once(binary, data_dir, args.seconds, args.menu)
                if frame is not None:
                    frames.append(frame)
                if disclaimer is not None:
                    disclaimers.append(disclaimer)
                rss.append(mem.get("VmRSS", 0) / 1024)
                hwm.append(mem.get("VmHWM", 0) / 1024)
                cpus.append(cpu)
                for name, rate in per_thread.items():
                    wakes.setdefault(name, []).append(rate)
        print(f"{binary}")
        print(f"  start to first frame: {statistics.median(frames):.0f} ms" if frames else "  no first frame")
        if not args.menu:
            print(f"  start to disclaimer less the splash's {SPLASH_MS / 1000:.0f} s: "
                  f"{statistics.median(disclaimers):.0f} ms" if disclaimers else "  no disclaimer shown")
        where = "with the start-up menu open" if args.menu else "at the splash and disclaimer"
        print(f"  idle {where}: {statistics.median(cpus):.2f} % of a core, "
              f"{sum(statistics.median(v) for v in wakes.values()):.0f} wake-ups/s")
        print(f"  VmRSS {statistics.median(rss):.1f} MB, VmHWM {statistics.median(hwm):.1f} MB")
        for name, rates in sorted(wakes.items(), key=lambda kv: -statistics.median(kv[1]))[:8]:
            print(f"    {name:16s} {statistics.median(rates):6.1f} wake-ups/s")


if __name__ == "__main__":
    main()
