#!/usr/bin/python3
"""Our own stand-in for the radar scanner: it speaks the scanner's UDP frames to a unit.

It answers the status request with standby, the preset requests with an address, a mask, a MAC address and the
chosen model code, the heartbeat with '#' 0xAB while not transmitting, a transmission switch with '#' 't', and an automatic tuning with
'$' 'A' '3' after a chosen delay (or never). While transmitting it sends 1,068-byte image packets (4 sweeps of 256
bytes, 256 packets per turn) of a scripted picture: rings at chosen cells, a bright block of spokes, noise.
It can also fall silent, report warm-up seconds first, and send damaged or oversized packets.

Replies go to the address and port each frame came from, so it runs on loopback against a unit whose scanner
destination is configured (CORVAN_RADAR_SCANNER, CORVAN_RADAR_PORT) or unchanged with the broadcast in a network
namespace. Every frame received is printed as "rx <hex>", every reply as "tx <hex>", one per line.
"""
import argparse
import random
import socket
import struct
import sys
import threading
import time

SWEEPS_PER_PACKET = 4
SAMPLES = 512
SWEEPS_PER_TURN = 1024


def log(text):
    print(text, flush=True)


class Scanner:
    def __init__(self, args):
        self.args = args
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        host, port = args.listen.rsplit(":", 1)
        self.sock.bind((host, int(port)))
        self.unit = None
        self.transmitting = False
        self.lock = threading.Lock()
        self.started = time.monotonic()
        self.rng = random.Random(args.seed)
        self.sweep = 0
        self.packets = 0
        self.warmup_sent = args.warmup == 0

    def silent(self):
        return self.args.silent_after is not None and time.monotonic() - self.started >= self.args.silent_after

    def send(self, data):
        if self.unit is None or self.silent():
            return
        self.sock.sendto(bytes(data), self.unit)
        if data[0] != ord("{"):
            log("tx " + bytes(data).hex(" "))

    def status_block(self):
        block = bytearray(67)
        block[0:2] = b"#\x9a"
        block[2] = 0x01  # standby, no image
        block[5] = 0x00
        block[6] = 166
        block[14] = 0
        return block

    def handle(self, data, source):
        log("rx " + data.hex(" "))
        if len(data) < 3 or data[0] not in b"&$#":
            return
        self.unit = source
        cmd, value = data[1], data[2]
        if not self.warmup_sent and data[0] == ord("&") and cmd == 0x9A:
            # Warming up: the seconds left, then complete.
            self.warmup_sent = True
            self.send(b"$a" + bytes([self.args.warmup]))
            threading.Timer(0.2, lambda: self.send(b"$a\x11")).start()
            return
        if data[0] == ord("&"):
            if cmd == 0x9A:
                self.send(self.status_block())
            elif cmd == 0xA9:
                self.send(b"#\xa9" + socket.inet_aton(self.args.address))
            elif cmd == 0xFD:
                self.send(b"#\xfd" + socket.inet_aton(self.args.mask))
            elif cmd == 0xA7:
                self.send(b"#\xa7" + bytes.fromhex("0011223344" + "55"))
            elif cmd == ord("r"):
                self.send(b"#r" + bytes([self.args.model]))
            elif cmd == 0xAB:
                # A transmitting scanner answers with its pictures: the answer tells the unit it stands by.
                if not self.transmitting:
                    self.send(b"#\xab")
            elif cmd == ord("t"):
                with self.lock:
                    self.transmitting = value == 0x11
                self.send(b"#t" + bytes([value]))
            elif cmd == ord("M") and self.args.tune_delay is not None:
                threading.Timer(self.args.tune_delay, lambda: self.send(b"$A3")).start()

    def cell(self, spoke, cell):
        if cell in self.args.rings:
            return 15
        lo, hi = self.args.block
        if lo <= spoke < hi and 200 <= cell < 260:
            return 12
        return self.rng.randrange(0, self.args.noise + 1) if self.args.noise else 0

    def packet(self):
        header = bytearray(44)
        header[0] = ord("{")
        header[37] = SWEEPS_PER_PACKET
        struct.pack_into("<HHH", header, 38, SAMPLES, SWEEPS_PER_TURN, self.sweep)
        body = bytearray()
        for i in range(SWEEPS_PER_PACKET):
            spoke = self.sweep + i
            for j in range(SAMPLES // 2):
                body.append(self.cell(spoke, 2 * j) << 4 | self.cell(spoke, 2 * j + 1))
        self.sweep = (self.sweep + SWEEPS_PER_PACKET) % SWEEPS_PER_TURN
        self.packets += 1
        data = header + body
        if self.args.damage and self.packets % self.args.damage == 0:
            kind = (self.packets // self.args.damage) % 3
            if kind == 0:
                return data[:100]  # cut short: its header promises more
            if kind == 1:
                return data + bytes(3000)  # oversized
            data[37] = 60  # more sweeps than the packet holds
        return data

    def transmit(self):
        interval = self.args.turn_seconds / (SWEEPS_PER_TURN / SWEEPS_PER_PACKET)
        while True:
            time.sleep(interval)
            with self.lock:
                on = self.transmitting
            if on and not self.silent():
                self.send(self.packet())

    def run(self):
        threading.Thread(target=self.transmit, daemon=True).start()
        log("fake scanner listening on %s" % self.args.listen)
        while True:
            data, source = self.sock.recvfrom(65536)
            self.handle(data, source)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--listen", default="0.0.0.0:10001", help="address:port the frames arrive at")
    p.add_argument("--model", type=int, default=10, choices=(10, 14, 12))
    p.add_argument("--address", default="192.168.1.5", help="the IPv4 address the scanner reports")
    p.add_argument("--mask", default="255.255.255.0")
    p.add_argument("--tune-delay", type=float, default=2.0, help="seconds to the end of auto-tune")
    p.add_argument("--never-tune", action="store_const", dest="tune_delay", const=None)
    p.add_argument("--silent-after", type=float, default=None, help="seconds after which it answers nothing")
    p.add_argument("--warmup", type=int, default=0, help="seconds of warm-up to report first (0 none)")
    p.add_argument("--rings", type=lambda s: {int(c) for c in s.split(",") if c}, default={100, 300, 500})
    p.add_argument("--block", type=lambda s: tuple(int(c) for c in s.split(",")), default=(40, 60))
    p.add_argument("--noise", type=int, default=2, help="largest noise sample (0 none)")
    p.add_argument("--seed", type=int, default=107)
    p.add_argument("--turn-seconds", type=float, default=2.5)
    p.add_argument("--damage", type=int, default=0, help="every Nth packet damaged or oversized (0 never)")
    Scanner(p.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
