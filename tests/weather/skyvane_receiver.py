#!/usr/bin/python3
"""A satellite weather receiver on the accessory line: an ASCII register slave at bus address 5 built on pymodbus's
framer and messages (never the unit's own frame code), with the receiver's register map: identification 0-13, the
poll block 32-37, the confirmation records 48-60, 80-108, 112-120, 128-129, 144-147, city records from 256, block
and point selection 160-162 and 176-179, segments from 8192, and the writes 4, 5 (program mode), 16 (code
records), 7 (reset), 35 and 40. Registers not preset read 0.

Usage: skyvane_receiver.py --device PATH | --fd N [--delay MS] [--new-version V] [--fail-download]
                           [--silent-reset] REG=VALUE...
Lines on standard input change it while it runs: "set REG VALUE", "busy N" (the next N requests answered busy),
"exc C N" (exception C), "silent N" (no answer). It prints "listening", "read A C", "write A V,...", "program mode",
"record 0", "download complete", "download refused", "reset", and "register A = V" after each write.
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
            return ReadHoldingRegistersResponse(
                [self.registers.get(request.address + i, 0) for i in range(request.count)])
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
