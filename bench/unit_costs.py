#!/usr/bin/python3
"""What the headless unit costs at start and at rest, run by hand: start to first frame, resident memory and the
wake-ups of each thread over a window, for one or more corvan binaries side by side in the same run (for example
the build before a change and after it).

  bench/unit_costs.py [--runs N] [--seconds S] BINARY [BINARY ...]

Each run starts the binary in a fresh data directory of its own (the first start writes its settings, later
starts in the same directory read them), waits for the log line of the first frame, lets the unit rest, and
reads /proc. Figures are medians over the runs."""
import argparse
import os
import signal
import statistics
import subprocess
import tempfile
import time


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


def run_once(binary, data_dir, seconds):
    env = dict(os.environ, CORVAN_CWD=data_dir, CORVAN_HEADLESS="1")
    start = time.monotonic()
    unit = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    first_frame = None
    deadline = start + 60
    for line in unit.stdout:
        if "first frame shown" in line:
            first_frame = (time.monotonic() - start) * 1000
            break
        if time.monotonic() > deadline:
            break
    # The log keeps flowing: drain it so the unit never blocks on a full pipe.
    drain = subprocess.Popen(["cat"], stdin=unit.stdout, stdout=subprocess.DEVNULL)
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
    drain.wait()
    hz = os.sysconf("SC_CLK_TCK")
    per_thread = {n: (after[n][0] - before.get(n, (0, 0))[0]) / elapsed for n in after}
    cpu = sum(after[n][1] - before.get(n, (0, 0))[1] for n in after) / hz / elapsed * 100
    return first_frame, mem, per_thread, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    for binary in args.binaries:
        frames, rss, hwm, cpus, wakes = [], [], [], [], {}
        with tempfile.TemporaryDirectory(prefix="corvan-costs-") as data_dir:
            for _ in range(args.runs):
                frame, mem, per_thread, cpu = run_once(binary, data_dir, args.seconds)
                if frame is not None:
                    frames.append(frame)
                rss.append(mem.get("VmRSS", 0) / 1024)
                hwm.append(mem.get("VmHWM", 0) / 1024)
                cpus.append(cpu)
                for name, rate in per_thread.items():
                    wakes.setdefault(name, []).append(rate)
        print(f"{binary}")
        print(f"  start to first frame: {statistics.median(frames):.0f} ms" if frames else "  no first frame")
        print(f"  idle at the disclaimer: {statistics.median(cpus):.2f} % of a core, "
              f"{sum(statistics.median(v) for v in wakes.values()):.0f} wake-ups/s")
        print(f"  VmRSS {statistics.median(rss):.1f} MB, VmHWM {statistics.median(hwm):.1f} MB")
        for name, rates in sorted(wakes.items(), key=lambda kv: -statistics.median(kv[1]))[:8]:
            print(f"    {name:16s} {statistics.median(rates):6.1f} wake-ups/s")


if __name__ == "__main__":
    main()
