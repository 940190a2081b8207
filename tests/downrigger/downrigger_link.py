#!/usr/bin/python3
"""A downrigger link on the accessory line: an ASCII register slave at bus address 4, built on pymodbus's framer
and messages (never the unit's own frame code). It holds the identification registers (unit type 4, the reported
software version in register 2, "BrellikLink" in 8-13), the active units (35-37), the group command (50), the
blocks of the downriggers (82 + 32n), the sensor block (273-277) and the status block (368 on). A write of the
group command parks (0) or stops (1) every downrigger in the status block; a downrigger's mode and manual depth
written into its block show in the status block, as the link reports what it was told.

It prints "read A C" and "write A V" for each request it answers, and takes commands on standard input:
"silence N" (leave the next N requests unanswered), "badlrc N" (damage the LRC of the next N replies),
"exception C N" (answer the next N requests with exception C), "set A=V" (a register).

Usage: downrigger_link.py --device PATH | --fd N [--version 3000] [--downriggers 3] [--sensors 0]
"""
import argparse
import os
import select
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessory"))
from bus_slave import FrameReader, exception_reply, open_line, registers_reply, write_reply  # noqa: E402
from pymodbus.factory import ServerDecoder  # noqa: E402
from pymodbus.framer.ascii_framer import ModbusAsciiFramer  # noqa: E402

ADDRESS = 4
REGISTERS = 400


class Faults:
    def __init__(self):
        self.silence = 0
        self.badlrc = 0
        self.exception = (0, 0)

    def command(self, line, registers):
        words = line.split()
        if not words:
            return
        if words[0] == "silence":
            self.silence = int(words[1])
        elif words[0] == "badlrc":
            self.badlrc = int(words[1])
        elif words[0] == "exception":
            self.exception = (int(words[1]), int(words[2]))
        elif words[0] == "set":
            address, value = words[1].split("=")
            registers[int(address)] = int(value, 0) & 0xFFFF


def group_command(registers, value):
    for n in range(registers[368]):
        if value == 0:
            registers[370 + 2 * n] = 0  # parked
        else:
            registers[370 + 2 * n] = 1  # held at its depth
            registers[82 + 32 * n] = 1


def block_writes(registers, address, count):
    for n in range(registers[368]):
        block = 82 + 32 * n
        if address <= block < address + count:
            registers[370 + 2 * n] = registers[block]
        if address <= block + 13 < address + count and registers[block] == 1:
            registers[371 + 2 * n] = registers[block + 13]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device")
    parser.add_argument("--fd", type=int)
    parser.add_argument("--version", type=lambda v: int(v, 0), default=3000)
    parser.add_argument("--downriggers", type=int, default=3)
    parser.add_argument("--sensors", type=int, default=0)
    args = parser.parse_args()
    signal.alarm(900)  # bounds a link its test forgot
    registers = [0] * REGISTERS
    registers[0] = ADDRESS
    registers[2] = args.version
    registers[3] = ADDRESS
    for i, pair in enumerate([b"Br", b"el", b"li", b"kL", b"in", b"k\0"]):
        registers[8 + i] = pair[0] << 8 | pair[1]
    registers[35] = registers[368] = args.downriggers
    registers[37] = registers[369] = args.sensors
    fd = args.fd if args.fd is not None else open_line(args.device)
    faults = Faults()
    reader = FrameReader()
    print("listening", flush=True)
    while True:
        ready, _, _ = select.select([fd, sys.stdin], [], [])
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if line:
                faults.command(line, registers)
        if fd not in ready:
            continue
        try:
            chunk = os.read(fd, 256)
        except OSError:
            chunk = b""
        if not chunk:
            # The unit's side of the line is between opens: the test ends the link.
            time.sleep(0.01)
            continue
        for request in reader.feed(chunk):
            if request.unit_id != ADDRESS:
                continue
            if faults.silence > 0:
                faults.silence -= 1
                print("silent", flush=True)
                continue
            address = request.address
            if faults.exception[1] > 0:
                code, count = faults.exception
                faults.exception = (code, count - 1)
                reply = exception_reply(request, code)
                print("exception %d" % code, flush=True)
            elif request.function_code == 3 and address + request.count <= REGISTERS:
                reply = registers_reply(registers[address:address + request.count])
                print("read %d %d" % (address, request.count), flush=True)
            elif request.function_code == 16 and address + len(request.values) <= REGISTERS:
                for i, value in enumerate(request.values):
                    registers[address + i] = value
                    print("write %d %d" % (address + i, value), flush=True)
                if address == 50:
                    group_command(registers, request.values[0])
                block_writes(registers, address, len(request.values))
                reply = write_reply(request)
            else:
                reply = exception_reply(request, 2)
            reply.unit_id = ADDRESS
            packet = ModbusAsciiFramer(ServerDecoder()).buildPacket(reply)
            if faults.badlrc > 0:
                faults.badlrc -= 1
                lrc = packet[-4:-2]
                packet = packet[:-4] + (b"00" if lrc != b"00" else b"11") + packet[-2:]
            os.write(fd, packet)


if __name__ == "__main__":
    sys.exit(main())
