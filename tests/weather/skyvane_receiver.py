#!/usr/bin/python3
"""A satellite weather receiver on the accessory line: an ASCII register slave at bus address 5 built on pymodbus's
framer and messages (never the unit's own frame code), with the receiver's register map: identification 0-13, the
poll block 32-37, the confirmation records 48-60, 80-108, 112-120, 128-129, 144-147, city records from 256, block
and point selection 160-162 and 176-179, segments from 8192, and the writes 4, 5 (program mode), 16 (code
records), 7 (reset), 35 and 40. Registers not preset read 0.

A scripted weather picture fills the blocks, the cities and the points: cells take the words of the last area
that holds their centre (--area NORTH,WEST,SOUTH,EAST,CURRENT,ADVISORY; elsewhere clear with no advisory); a block
named by --no-data NORTH,WEST answers 0x8000 in its first cell; --city K,LAT,LON,TEMP fills city record K, its
location packed by truncation.

Usage: skyvane_receiver.py --device PATH | --fd N [--delay MS] [--new-version V] [--fail-download]
                           [--silent-reset] [--area ...]... [--no-data ...]... [--city ...]... REG=VALUE...
Lines on standard input change it while it runs: "set REG VALUE", "busy N" (the next N requests answered busy),
"exc C N" (exception C), "silent N" (no answer), "area N,W,S,E,C,A" (one more area). It prints "listening",
"read A C", "write A V,...", "program mode", "record 0", "download complete", "download refused", "reset", and
"register A = V" after each write.
"""
import argparse
import os
import signal
import sys
import threading
import time

from pymodbus.factory import ServerDecoder
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.pdu import ExceptionResponse
from pymodbus.register_read_message import ReadHoldingRegistersResponse
from pymodbus.register_write_message import WriteMultipleRegistersResponse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessory"))
from barometer_slave import open_line, requests  # noqa: E402  (the same line and framing)

UNIT = 5
LAST_RECORD = 0x8000
BLOCK_SELECT = 160  # west, north, 32 / cells per degree
POINT = 176  # longitude and latitude in sixteenths, then the point's two words
CITY = 256
CITY_BYTES = 28
SEGMENT = 8192
NO_DATA = 0x8000
CLEAR = (0x0000, 0x8000)


def signed(value):
    return value - 0x10000 if value & 0x8000 else value


def pack_location(lat, lon):
    """Bytes 0 to 2 of a city record: whole degrees and thirty-seconds of column and row, truncated."""
    column, row = lon + 180.0, 73.0 - lat
    whole_column, whole_row = int(column), int(row)
    lon32, lat32 = int((column - whole_column) * 32), int((row - whole_row) * 32)
    return [whole_column & 0x7F, (lon32 & 0x1F) | ((lat32 >> 2) << 5), (whole_row & 0x3F) | ((lat32 & 3) << 6)]


class Picture:
    def __init__(self, areas, no_data, cities):
        self.areas = [tuple(float(v) if i < 4 else int(v, 0) for i, v in enumerate(a.split(","))) for a in areas]
        self.no_data = {tuple(int(v) for v in b.split(",")) for b in no_data}
        self.cities = {}
        for c in cities:
            k, lat, lon, temp = c.split(",")
            record = pack_location(float(lat), float(lon)) + [int(k) & 0xFF, 1, int(temp) & 0xFF]
            self.cities[int(k)] = record + [0] * (CITY_BYTES - len(record))

    def add(self, area):
        self.areas += Picture([area], [], []).areas

    def cell(self, lat, lon):
        words = CLEAR
        for north, west, south, east, current, advisory in self.areas:
            if south <= lat <= north and west <= lon <= east:
                words = (current, advisory)
        return words

    def segment(self, north, west, code, s):
        """The 32 registers of segment s of the block at (north, west)."""
        resolution = 32 // code if code else 16
        column, first_row = s // 2, (s % 2) * 16
        registers = []
        for row in range(first_row, first_row + 16):
            registers += self.cell(north - (row + 0.5) / resolution, west + (column + 0.5) / resolution)
        if s == 0 and (north, west) in self.no_data:
            registers[0] = NO_DATA
        return registers

    def city_bytes(self, k):
        return self.cities.get(k, [0] * CITY_BYTES)


class Receiver:
    def __init__(self, args):
        self.args = args
        self.registers = {0: 5, 1: 1, 2: 2, 3: UNIT, 36: 1}
        text = b"Skyvane\0\0\0\0\0"
        for i in range(6):
            self.registers[8 + i] = text[2 * i] << 8 | text[2 * i + 1]
        for item in args.presets:
            reg, value = item.split("=", 1)
            self.registers[int(reg, 0)] = int(value, 0)
        self.picture = Picture(args.area, args.no_data, args.city)
        self.pending = []  # scripted answers: ("busy"|"exc"|"silent", code)
        self.program_mode = False
        self.downloaded = False

    def command(self, line):
        words = line.split()
        if not words:
            return
        if words[0] == "set":
            self.registers[int(words[1], 0)] = int(words[2], 0)
        elif words[0] == "busy":
            self.pending += [("exc", 6)] * int(words[1])
        elif words[0] == "exc":
            self.pending += [("exc", int(words[1]))] * int(words[2])
        elif words[0] == "silent":
            self.pending += [("silent", 0)] * int(words[1])
        elif words[0] == "area":
            self.picture.add(words[1])

    def register_block(self, address, count):
        """Registers the picture answers; None for the plain register store."""
        if address >= SEGMENT and count == 32 and (address - SEGMENT) % 32 == 0 and address < SEGMENT + 64 * 32:
            west, north, code = (signed(self.registers.get(BLOCK_SELECT + i, 0)) for i in range(3))
            return self.picture.segment(north, west, code, (address - SEGMENT) // 32)
        if CITY <= address < SEGMENT and (address - CITY) % 14 == 0 and count == CITY_BYTES:
            k = (address - CITY) // 14
            data = self.picture.city_bytes(k) + self.picture.city_bytes(k + 1)
            return [data[2 * i] << 8 | data[2 * i + 1] for i in range(count)]
        if address == POINT and count == 4:
            lon16, lat16 = self.registers.get(POINT, 0), self.registers.get(POINT + 1, 0)
            # The cell whose north-west corner the unit named.
            words = self.picture.cell(signed(lat16) / 16.0 - 1 / 32.0, signed(lon16) / 16.0 + 1 / 32.0)
            return [lon16, lat16, words[0], words[1]]
        return None

    def write(self, address, values):
        """The effect of a write; False when it is refused."""
        if address == 5 and values == [2]:
            self.program_mode = True
            print("program mode", flush=True)
        elif address == 16:
            if not self.program_mode or self.args.fail_download:
                print("download refused", flush=True)
                return False
            sequence = values[0]
            if sequence == 0:
                print("record 0", flush=True)
            if sequence & LAST_RECORD:
                self.downloaded = True
                self.program_mode = False
                print("download complete", flush=True)
        elif address == 7 and values == [0xA5]:
            print("reset", flush=True)
            if self.downloaded and self.args.new_version is not None:
                self.registers[2] = self.args.new_version
            self.downloaded = False
        elif address == 4:
            self.registers[32] &= ~values[0]  # the attention bits cleared
        else:
            for i, value in enumerate(values):
                self.registers[address + i] = value
        return True

    def answer(self, request):
        """The reply packet, or None for no answer."""
        if self.pending:
            kind, code = self.pending.pop(0)
            if kind == "silent":
                return None
            return ExceptionResponse(request.function_code, code)
        if request.function_code == 3:
            print("read %d %d" % (request.address, request.count), flush=True)
            values = self.register_block(request.address, request.count)
            if values is None:
                values = [self.registers.get(request.address + i, 0) for i in range(request.count)]
            return ReadHoldingRegistersResponse(values)
        if request.function_code == 16:
            values = list(request.values)
            if request.address != 16:
                print("write %d %s" % (request.address, ",".join(str(v) for v in values)), flush=True)
            if not self.write(request.address, values):
                return ExceptionResponse(request.function_code, 4)
            if request.address == 7 and self.args.silent_reset:
                return None
            if request.address not in (5, 16, 7, 4):
                for i in range(len(values)):
                    print("register %d = %d" % (request.address + i, self.registers[request.address + i]), flush=True)
            return WriteMultipleRegistersResponse(request.address, len(values))
        return ExceptionResponse(request.function_code, 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device")
    parser.add_argument("--fd", type=int)
    parser.add_argument("--delay", type=int, default=0, help="milliseconds before each answer")
    parser.add_argument("--new-version", type=lambda v: int(v, 0))
    parser.add_argument("--fail-download", action="store_true")
    parser.add_argument("--silent-reset", action="store_true")
    parser.add_argument("--area", action="append", default=[], help="NORTH,WEST,SOUTH,EAST,CURRENT,ADVISORY")
    parser.add_argument("--no-data", action="append", default=[], help="NORTH,WEST of a block without data")
    parser.add_argument("--city", action="append", default=[], help="K,LAT,LON,TEMP")
    parser.add_argument("presets", nargs="*")
    args = parser.parse_args()
    signal.alarm(900)  # bounds a receiver its test forgot
    receiver = Receiver(args)
    fd = args.fd if args.fd is not None else open_line(args.device)
    print("listening", flush=True)
    lock = threading.Lock()

    def script():
        for line in sys.stdin:
            with lock:
                receiver.command(line)

    threading.Thread(target=script, daemon=True).start()
    for request in requests(fd):
        if request.unit_id != UNIT:
            continue
        with lock:
            reply = receiver.answer(request)
        if reply is None:
            continue
        if args.delay:
            time.sleep(args.delay / 1000.0)
        reply.unit_id = UNIT
        os.write(fd, ModbusAsciiFramer(ServerDecoder()).buildPacket(reply))
    return 0


if __name__ == "__main__":
    sys.exit(main())
