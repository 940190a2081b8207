#!/usr/bin/python3
"""A barometer on the accessory line: an ASCII register slave at one bus address, built on pymodbus's framer and
messages (never the unit's own frame code). It serves registers 0-39, stays silent for every other address, and
prints "read A C" and "write A V" for each request it answers, and "register A = V" after each write.

Usage: barometer_slave.py --device PATH | --fd N [--unit 1] REG=VALUE...   (REG=VALUE preset registers; the rest are 0)
A value "s:TEXT" puts the text into the registers from REG on, two characters each, high byte first.
"""
import argparse
import signal
import sys

from bus_slave import exception_reply, open_line, registers_reply, requests, send, write_reply

REGISTERS = 40


def preset(registers, item):
    address, value = item.split("=", 1)
    address = int(address)
    if value.startswith("s:"):
        text = value[2:].encode("ascii")
        text += b"\0" * (len(text) % 2)
        for i in range(0, len(text), 2):
            registers[address + i // 2] = text[i] << 8 | text[i + 1]
    else:
        registers[address] = int(value, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device")
    parser.add_argument("--fd", type=int)
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("presets", nargs="*")
    args = parser.parse_args()
    signal.alarm(900)  # bounds a slave its test forgot
    registers = [0] * REGISTERS
    for item in args.presets:
        preset(registers, item)
    fd = args.fd if args.fd is not None else open_line(args.device)
    print("listening", flush=True)
    for request in requests(fd):
        if request.unit_id != args.unit:
            continue
        address = request.address
        if request.function_code == 3 and address + request.count <= REGISTERS:
            reply = registers_reply(registers[address:address + request.count])
            print("read %d %d" % (address, request.count), flush=True)
        elif request.function_code == 16 and address + len(request.values) <= REGISTERS:
            for i, value in enumerate(request.values):
                registers[address + i] = value
                print("write %d %d" % (address + i, value), flush=True)
            reply = write_reply(request)
        else:
            reply = exception_reply(request, 2)
        send(fd, args.unit, reply)
        if request.function_code == 16:
            for i in range(len(request.values)):
                print("register %d = %d" % (address + i, registers[address + i]), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
