#!/usr/bin/python3
"""The link box between two head units: two pseudo-terminals, endpoint A (unit 1) and endpoint B (unit 2), each a
register slave at bus address 3 on its unit's accessory line (bus_slave.py: pymodbus's framer and messages, never
the unit's own code). Written from the link box's register tables alone.

What it keeps:
- identification registers 0-15 per endpoint: 0 which unit (A 0, B 1; read by the accessory task as the unit
  type), 1 hardware version 1, 2 software version, 3 address 3, 4 the endpoint's attention word, 8-13 "Ravendor";
- the halves each unit writes (identification 32-44, host status 65, data request 66, the data blocks): a read
  returns what the other unit wrote; in the depth and temperature blocks one unit's own half is the other's remote
  half (800 <-> 807, 801-802 <-> 805-806, and so on for 880 and 896);
- 64, the connection mode held for each unit (--mode, default 5); 50 and 51, the waypoints and routes the box
  holds (--routes-held presets the routes, 50 a box whose route room is full);
- the attention word 4 and the per-kind attention registers 67-72 of each endpoint (a write of 1-bits clears);
  a write of 65 raises 0x0004 at the other endpoint, of 66 0x0008; a write into a block raises there the bit
  of the block's attention register that asks for that part (barometer 68 with word bit 0x0020, downrigger 69
  0x0040, temperature 71 0x0400, depth 72 0x0800); 0x0001 is set while any other bit is; GPS data pass
  across without an attention;
- the nav-data message windows (368-559): what one unit writes at a window's first register the other reads
  there, in the box's read layout: the new- and deleted-waypoint windows 369 and 371 (17 written: waypoint and
  the writer's shared and locked counts) read as 20 (sequence number, waypoints held, those counts, waypoint),
  the modified-waypoint window 370 (30 written) as 33 (sequence, held, both waypoints), the man-overboard window
  375 (17 written) as its waypoint (15); a route part passes as written, except the closing part (7 written:
  part, last part, 0, the writer's shared and locked waypoints and routes) read as 11 (part, last part, 0,
  sequence, waypoints and routes held, the writer's four counts). A waypoint window, the command registers 368,
  376 and 377, or a route's closing part raises its bit of the other endpoint's nav-data attention register 70
  (369 0x0001 ... 375 0x0040, routes 384 0x0100, 416 0x0200, 448 0x0400, 496 0x0800, 528 0x1000, 376 0x2000,
  377 0x4000, 368 0x8000) and word bit 0x0100; a new waypoint or route adds one to the held count, a deleted one
  takes one off; every item except a travelled route or waypoint and the commands advances the sequence number;
- the nav-data store (0x1000 and up), shared by both units, with its 32-bit sequence number in 48-49 that
  counts the writes into the store; a store write raises 0x0200 at both endpoints;
- reset (7 := 0x00A5): attention 0x8001 at that endpoint, and the version of a completed download from then on;
  erase (47 := 0x8000): the store emptied, its sequence number advanced;
- download: 5 := 2 enters program mode, records go to 16 (record 0 carries the image's version word at its
  fourth register, the last record has bit 0x8000 in its first).

With --barometer REG=VALUE..., endpoint A also answers address 1 as barometer_slave.py does (a unit has one
accessory line). It prints "pty A PATH" and "pty B PATH", then for every request at address 3 "A read R C" or "A write R V1,V2,..."
(B for the other endpoint), the download's records only as "A program mode", "A record 0 version V" and
"A loaded N records", and "A reset", "A erase". Lines on standard input change it while it runs:
"version N" (both endpoints), "A busy" / "A silent" / "A exception C" / "A normal" (how endpoint A answers),
"A attention BITS" (raises bits of A's word 4), "A raise REG BITS" (raises bits of A's attention register 67-72
and its bit in word 4); each is acknowledged with "ok" and the line once it holds.
"""
import argparse
import os
import select
import signal
import sys

import barometer_slave
from bus_slave import FrameReader, exception_reply, make_raw, registers_reply, send, write_reply

ADDRESS = 3
BAROMETER = 1
BUSY = 6
NAME = b"Ravendor\0\0\0\0"
# Attention of a write: (attention register, its bit) raised at the other endpoint for the part a register starts;
# register 4 there gets the attention register's word bit.
WORD_BITS = {68: 0x0020, 69: 0x0040, 71: 0x0400, 72: 0x0800}
ATTENTION = {
    # depth: the other changed or cancelled this unit's alarm (0x01, 0x02), the owner its own (0x20, 0x40)
    805: (72, 0x01), 807: (72, 0x02), 801: (72, 0x20), 800: (72, 0x40),
    # water temperature, then auxiliary temperature, the same way
    885: (71, 0x01), 887: (71, 0x04), 880: (71, 0x10), 881: (71, 0x40),
    901: (71, 0x02), 903: (71, 0x08), 896: (71, 0x20), 897: (71, 0x80),
    # barometer settings, self test, clear history, sample and trend
    321: (68, 0x0001), 320: (68, 0x0002), 322: (68, 0x0004), 324: (68, 0x0008), 331: (68, 0x0010),
    326: (68, 0x0020), 328: (68, 0x0040), 329: (68, 0x0080), 330: (68, 0x0100), 333: (68, 0x0200),
    332: (68, 0x0400),
}
for first in list(range(562, 664, 17)) + [665, 704, 718, 719]:
    ATTENTION[first] = (69, 0x0001)
# Alarm blocks: own half and remote half swap between the units.
SWAPS = {}
for base in (800, 880, 896):
    for own, remote in ((0, 7), (1, 5), (2, 6)):
        SWAPS[base + own] = base + remote
        SWAPS[base + remote] = base + own
STORE = 0x1000
NAV_FIRST, NAV_END = 368, 560
NAV_WORD_BIT = 0x0100
NAV_BITS = {369: 0x0001, 370: 0x0002, 371: 0x0004, 372: 0x0008, 373: 0x0010, 374: 0x0020, 375: 0x0040,
            368: 0x8000, 376: 0x2000, 377: 0x4000}
ROUTE_AREAS = {384: 0x0100, 416: 0x0200, 448: 0x0400, 496: 0x0800, 528: 0x1000}


class Endpoint:
    def __init__(self, name, which, mode):
        self.name = name
        self.which = which
        self.mode = mode
        self.attention = 0
        self.kinds = {reg: 0 for reg in range(67, 73)}
        self.written = {}  # what this unit wrote, by register
        self.nav = {}  # nav-data messages this unit reads, by window register, in the read layout
        self.answer = "normal"
        self.records = 0
        self.image_version = None
        self.fd, slave = os.openpty()
        make_raw(self.fd)
        make_raw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave  # kept open so the line stays up between the unit's opens
        self.reader = FrameReader()

    def raise_bits(self, bits):
        self.attention |= bits
        self.attention = self.attention | 1 if self.attention & ~1 else self.attention & ~1


class LinkBox:
    def __init__(self, version, mode, routes_held=0):
        self.version = version
        self.a = Endpoint("A", 0, mode)
        self.b = Endpoint("B", 1, mode)
        self.store = {}
        self.sequence = 0
        self.held = {"waypoints": 0, "routes": routes_held}
        self.barometer = None  # the registers of a barometer at address 1 on unit 1's line

    def other(self, ep):
        return self.b if ep is self.a else self.a

    def read(self, ep, reg):
        if reg < 16:
            ident = [ep.which, 1, self.version, ADDRESS, ep.attention, 0, 0, 0]
            name = [NAME[i] << 8 | NAME[i + 1] for i in range(0, len(NAME), 2)]
            return (ident + name + [0, 0])[reg]
        if reg == 48:
            return self.sequence >> 16 & 0xFFFF
        if reg == 49:
            return self.sequence & 0xFFFF
        if reg == 50:
            return self.held["waypoints"]
        if reg == 51:
            return self.held["routes"]
        if reg == 64:
            return ep.mode
        if reg in ep.kinds:
            return ep.kinds[reg]
        if reg >= STORE:
            return self.store.get(reg, 0)
        return self.other(ep).written.get(SWAPS.get(reg, reg), 0)

    def write(self, ep, reg, value):
        other = self.other(ep)
        if reg == 4:
            ep.attention &= ~value
            ep.raise_bits(0)
        elif reg in ep.kinds:
            ep.kinds[reg] &= ~value
        elif reg == 7 and value == 0x00A5:
            print("%s reset" % ep.name, flush=True)
            if ep.image_version is not None:
                self.version = ep.image_version
            ep.attention = 0
            ep.raise_bits(0x8000)
        elif reg == 47 and value == 0x8000:
            print("%s erase" % ep.name, flush=True)
            self.store.clear()
            self.store_changed()
        elif reg >= STORE:
            self.store[reg] = value
        else:
            ep.written[reg] = value
            if reg == 65:
                other.raise_bits(0x0004)
            elif reg == 66:
                other.raise_bits(0x0008)

    def announce(self, ep, first, count):
        # Every part of an alarm block that the write covers; a barometer or downrigger write by its first register.
        for reg in range(first, first + count):
            if reg in ATTENTION and (reg == first or ATTENTION[reg][0] in (71, 72)):
                kind, bit = ATTENTION[reg]
                self.other(ep).kinds[kind] |= bit
                self.other(ep).raise_bits(WORD_BITS[kind])

    def nav_write(self, ep, first, values):
        other = self.other(ep)
        bit = NAV_BITS.get(first)

        def counted(kind, step):
            self.held[kind] = max(0, min(2950 if kind == "waypoints" else 50, self.held[kind] + step))
            self.sequence = (self.sequence + 1) & 0xFFFFFFFF

        def head():
            return [self.sequence >> 16, self.sequence & 0xFFFF, self.held["waypoints"]]

        if first in (369, 371):
            counted("waypoints", 1 if first == 369 else -1)
            message = head() + values[15:17] + values[:15]
        elif first == 370:
            counted("waypoints", 0)
            message = head() + values[:30]
        elif first == 375:
            message = values[:15]
        elif bit is not None:
            message = list(values)
        else:
            base = max(b for b in ROUTE_AREAS if b <= first)
            message = list(values)
            if len(values) == 7 and values[0] == values[1]:
                bit = ROUTE_AREAS[base]
                if base != 528:
                    counted("routes", {384: 1, 496: -1}.get(base, 0))
                message = values[:3] + head() + [self.held["routes"]] + values[3:7]
        other.nav[first] = message
        if bit is not None:
            other.kinds[70] |= bit
            other.raise_bits(NAV_WORD_BIT)

    def store_changed(self):
        self.sequence = (self.sequence + 1) & 0xFFFFFFFF
        for ep in (self.a, self.b):
            ep.raise_bits(0x0200)

    def download(self, ep, request):
        values = request.values
        if request.address == 5:
            ep.records = 0
            ep.image_version = None
            print("%s program mode" % ep.name, flush=True)
            return
        if values[0] & 0x7FFF == 0 and len(values) > 3:
            ep.image_version = values[3]
            print("%s record 0 version %d" % (ep.name, values[3]), flush=True)
        ep.records += 1
        if values[0] & 0x8000:
            print("%s loaded %d records" % (ep.name, ep.records), flush=True)

    def serve(self, ep, request):
        if request.unit_id == BAROMETER and ep is self.a and self.barometer is not None:
            self.serve_barometer(ep, request)
            return
        if request.unit_id != ADDRESS:
            return
        if ep.answer == "silent":
            return
        if ep.answer == "busy":
            send(ep.fd, ADDRESS, exception_reply(request, BUSY))
            return
        if ep.answer.startswith("exception "):
            send(ep.fd, ADDRESS, exception_reply(request, int(ep.answer.split()[1])))
            return
        if request.function_code == 3:
            print("%s read %d %d" % (ep.name, request.address, request.count), flush=True)
            if NAV_FIRST <= request.address < NAV_END:
                reply = registers_reply((ep.nav.get(request.address, []) + [0] * request.count)[:request.count])
            else:
                reply = registers_reply(self.read(ep, request.address + i) for i in range(request.count))
        elif request.function_code == 16:
            if request.address in (5, 16):
                self.download(ep, request)
            else:
                print("%s write %d %s" % (ep.name, request.address, ",".join(str(v) for v in request.values)),
                      flush=True)
                if NAV_FIRST <= request.address < NAV_END:
                    self.nav_write(ep, request.address, list(request.values))
                else:
                    for i, value in enumerate(request.values):
                        self.write(ep, request.address + i, value)
                if request.address >= STORE:
                    self.store_changed()
                self.announce(ep, request.address, len(request.values))
            reply = write_reply(request)
        else:
            reply = exception_reply(request, 1)
        send(ep.fd, ADDRESS, reply)

    def serve_barometer(self, ep, request):
        # A barometer on unit 1's line beside the box, as barometer_slave.py keeps one.
        regs = self.barometer
        if request.function_code == 3 and request.address + request.count <= len(regs):
            reply = registers_reply(regs[request.address:request.address + request.count])
        elif request.function_code == 16 and request.address + len(request.values) <= len(regs):
            for i, value in enumerate(request.values):
                regs[request.address + i] = value
            reply = write_reply(request)
        else:
            reply = exception_reply(request, 2)
        send(ep.fd, BAROMETER, reply)

    def command(self, line):
        words = line.split()
        ep = {"A": self.a, "B": self.b}.get(words[0] if words else "")
        if len(words) == 2 and words[0] == "version":
            self.version = int(words[1], 0)
        elif ep is None or len(words) < 2:
            print("unknown command %r" % line, flush=True)
            return
        elif words[1] == "attention" and len(words) == 3:
            ep.raise_bits(int(words[2], 0))
        elif words[1] == "raise" and len(words) == 4 and int(words[2], 0) in ep.kinds:
            # what the box itself reports (a receiver on it, a downrigger's part) in a per-kind register
            reg = int(words[2], 0)
            ep.kinds[reg] |= int(words[3], 0)
            ep.raise_bits(WORD_BITS.get(reg, 0x0010 if reg == 67 else 0))
        else:
            ep.answer = " ".join(words[1:])
        print("ok %s" % line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", type=int, default=4900)
    parser.add_argument("--mode", type=int, default=5)
    parser.add_argument("--routes-held", type=int, default=0)
    parser.add_argument("--barometer", nargs="*", help="REG=VALUE presets of a barometer at address 1 on A's line")
    args = parser.parse_args()
    signal.alarm(900)  # bounds a twin its test forgot
    box = LinkBox(args.version, args.mode, args.routes_held)
    if args.barometer is not None:
        box.barometer = [0] * barometer_slave.REGISTERS
        for item in args.barometer:
            barometer_slave.preset(box.barometer, item)
    for ep in (box.a, box.b):
        print("pty %s %s" % (ep.name, ep.path), flush=True)
    endpoints = {box.a.fd: box.a, box.b.fd: box.b}
    stdin_open = True
    while True:
        watched = list(endpoints) + ([0] if stdin_open else [])
        ready, _, _ = select.select(watched, [], [])
        for fd in ready:
            if fd == 0:
                line = sys.stdin.readline()
                if not line:
                    stdin_open = False
                else:
                    box.command(line.strip())
                continue
            ep = endpoints[fd]
            try:
                chunk = os.read(fd, 512)
            except OSError:
                continue
            for request in ep.reader.feed(chunk):
                box.serve(ep, request)


if __name__ == "__main__":
    sys.exit(main())
