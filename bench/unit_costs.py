#!/usr/bin/python3
"""What the headless unit costs at start and at rest, run by hand: start to first frame, resident memory and the
wake-ups of each thread over a window, for one or more corvan binaries side by side in the same run (for example
the build before a change and after it).

  bench/unit_costs.py [--runs N] [--seconds S] [--menu] BINARY [BINARY ...]

Each run starts the binary in a fresh data directory of its own (the first start writes its settings, later
starts in the same directory read them), waits for the log line of the first frame, lets the unit rest, and
reads /proc. With --menu the start-up menu is opened (MENU tapped on the splash) before the unit rests.
Figures are medians over the runs."""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import tempfile
import threading
import time

MENU_KEY = 50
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
    return first_frame, mem, per_thread, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--menu", action="store_true", help="rest with the start-up menu open")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    for binary in args.binaries:
        frames, rss, hwm, cpus, wakes = [], [], [], [], {}
        with tempfile.TemporaryDirectory(prefix="corvan-costs-") as data_dir:
            for _ in range(args.runs):
                frame, mem, per_thread, cpu = run_once(binary, data_dir, args.seconds, args.menu)
                if frame is not None:
                    frames.append(frame)
                rss.append(mem.get("VmRSS", 0) / 1024)
                hwm.append(mem.get("VmHWM", 0) / 1024)
                cpus.append(cpu)
                for name, rate in per_thread.items():
                    wakes.setdefault(name, []).append(rate)
        print(f"{binary}")
        print(f"  start to first frame: {statistics.median(frames):.0f} ms" if frames else "  no first frame")
        where = "with the start-up menu open" if args.menu else "at the splash and disclaimer"
        print(f"  idle {where}: {statistics.median(cpus):.2f} % of a core, "
              f"{sum(statistics.median(v) for v in wakes.values()):.0f} wake-ups/s")
        print(f"  VmRSS {statistics.median(rss):.1f} MB, VmHWM {statistics.median(hwm):.1f} MB")
        for name, rates in sorted(wakes.items(), key=lambda kv: -statistics.median(kv[1]))[:8]:
            print(f"    {name:16s} {statistics.median(rates):6.1f} wake-ups/s")


if __name__ == "__main__":
    main()
