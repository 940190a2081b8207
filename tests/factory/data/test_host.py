"""The factory's test host on a unit's serial channel 0: enters the test state with "?", sends commands and test
runs and compares every reply byte for byte. Arguments: the terminal of channel 0, then those of channels 2 and 3,
which the host loops back for the second serial test. Exit status 0 when every reply matched; each mismatch is
printed."""
import os
import re
import select
import sys
import termios
import threading
import time
import tty

REPLY_WAIT_S = 60.0  # a loaded machine may take long; a wait ends as soon as the reply is complete


def open_raw(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    return fd


class Host:
    def __init__(self, fd):
        self.fd = fd
        self.failures = 0

    def send(self, data):
        os.write(self.fd, data)

    def read_exactly(self, count):
        """Exactly count bytes (fewer when the unit stops answering)."""
        got = b""
        deadline = time.monotonic() + REPLY_WAIT_S
        while len(got) < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 1.0)
            if ready:
                got += os.read(self.fd, count - len(got))
        return got

    def read_until(self, end):
        got = b""
        deadline = time.monotonic() + REPLY_WAIT_S
        while not got.endswith(end) and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 1.0)
            if ready:
                got += os.read(self.fd, 1)
        return got

    def silent(self, seconds):
        """Nothing arrives for a while (a command split over bursts must not be answered early)."""
        ready, _, _ = select.select([self.fd], [], [], seconds)
        return not ready

    def check(self, what, got, expected):
        if isinstance(got, bytes) and len(got) < len(expected):
            # The unit stopped answering: nothing after this can be judged.
            print("NO ANSWER %s: got %r, expected %r" % (what, got, expected), flush=True)
            sys.exit(2)
        if got != expected:
            self.failures += 1
            print("MISMATCH %s: got %r, expected %r" % (what, got, expected), flush=True)
        else:
            print("ok %s" % what, flush=True)

    def exchange(self, command, expected):
        self.send(command)
        self.check(repr(command), self.read_exactly(len(expected)), expected)


def loop_back(path, stop):
    """Echoes every byte the unit sends on the terminal back to it, as a loopback plug does: at once, the unit
    waits only 250 ticks for the text, so on a loaded machine with a real-time priority where it may."""
    try:
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))
    except (AttributeError, OSError):
        pass
    fd = open_raw(path)
    while not stop.is_set():
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            data = os.read(fd, 256)
            if data:
                os.write(fd, data)
    os.close(fd)


def main():
    host = Host(open_raw(sys.argv[1]))
    gps = b"GPS Reset\n\r"
    # "?" twice: one entry, one acknowledgement (a second one would come before the answer to "g").
    # A released channel hands itself over on a line's first character.
    host.send(b"\r??")
    host.check("entry", host.read_exactly(6), b"#ACK\n\r")
    host.send(b"?")
    host.exchange(b"#g\r", gps)
    host.send(b"#rSMDL\r")
    model = host.read_until(b"\n\r")
    host.check("model format", bool(re.fullmatch(rb"-?[0-9]+\n\r", model)), True)
    host.exchange(b"#rCCST\r", b"9\n\r")
    host.exchange(b"#rCVEW\r", b"331\n\r")
    host.exchange(b"#rQQQQ\r", b"#NAK\n\r")
    host.exchange(b"#wSMD\r", b"#NAK\n\r")
    host.exchange(b"#rSM\r", b"#NAK\n\r")
    host.exchange(b"#wSMDL,\r#rSMDL\r", b"#ACK\n\r0\n\r")
    host.exchange(b"#wSMDL," + model[:-2] + b"\r", b"#ACK\n\r")
    # Commands that answer nothing, each followed by one that does.
    host.exchange(b"#S\r#g\r", gps)
    host.exchange(b"#z\r#g\r", gps)
    host.exchange(b"#vX\r#g\r", gps)
    host.exchange(b"#d" + b"a" * 600 + b"\r#g\r", b"a" * 511 + gps)
    host.exchange(b"#d\r#g\r#rCCST\r", gps + b"9\n\r")
    # A command split over two bursts is answered once, when it is complete.
    host.send(b"#rCC")
    host.check("split, first part unanswered", host.silent(0.5), True)
    host.exchange(b"ST\r", b"9\n\r")
    # Tests.
    host.exchange(b"#t8,10,1,0\r", b"Paddle Wheel Test --No speed detected\n\r")
    host.exchange(b"#t99,3\r", b"99,3")
    # No plugs on ports 2 and 3: the line does not come back within 250 ticks.
    host.exchange(b"#t18\r", b"External NMEA Test Fail\n\r")
    # With both ports looped back the text comes back on each.
    stop = threading.Event()
    plugs = [threading.Thread(target=loop_back, args=(path, stop)) for path in sys.argv[2:4]]
    for plug in plugs:
        plug.start()
    try:
        host.exchange(b"#t18\r", b"External NMEA Test Pass %TEST PASSED\n\n\r")
    finally:
        # Also when the exchange ends the script: the plugs would keep it alive.
        stop.set()
        for plug in plugs:
            plug.join()
    host.exchange(b"#x\r", b"#ACK\n\r")
    print("failures %d" % host.failures, flush=True)
    return 1 if host.failures else 0


if __name__ == "__main__":
    sys.exit(main())
