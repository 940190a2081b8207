#!/usr/bin/python3
"""Accessory twin on the accessory line: reads the unit's request frames, decodes them with pymodbus's ASCII
framer and answers each as the next action says, the reply built by pymodbus too. It never uses the unit's own
frame code, so the two sides check each other.

Usage: accessory_twin.py --fd N ACTION...   (or --device PATH)
Actions, one per request: regs (function 3 reply, register i = 0x1000 + i), write (function 16 reply),
exc:C (exception C), silent, badlrc (a register reply whose LRC is off by one), other (a register reply from the
next address). For every request it prints "request unit=U function=F address=A count=C values=V1,V2,..." and,
unless silent, "reply HEX" with the reply's bytes (address through LRC) as pymodbus meant them.
"""
import argparse
import os
import signal
import sys

from pymodbus.factory import ServerDecoder
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.pdu import ExceptionResponse
from pymodbus.register_read_message import ReadHoldingRegistersResponse
from pymodbus.register_write_message import WriteMultipleRegistersResponse


def read_frame(fd):
    frame = b""
    while not frame.endswith(b"\n"):
        chunk = os.read(fd, 1)
        if not chunk:
            return None
        frame += chunk
    return frame


def answer(request, action):
    unit = request.unit_id
    if action.startswith("exc:"):
        reply = ExceptionResponse(request.function_code, int(action[4:]))
    elif action == "write":
        reply = WriteMultipleRegistersResponse(request.address, request.count)
    else:
        reply = ReadHoldingRegistersResponse([0x1000 + i for i in range(request.count)])
    reply.unit_id = unit + 1 if action == "other" else unit
    packet = ModbusAsciiFramer(ServerDecoder()).buildPacket(reply)
    if action == "badlrc":
        lrc = (int(packet[-4:-2], 16) + 1) & 0xFF
        packet = packet[:-4] + b"%02X" % lrc + b"\r\n"
    return packet


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fd", type=int)
    parser.add_argument("--device")
    parser.add_argument("actions", nargs="*")
    args = parser.parse_args()
    signal.alarm(300)  # bounds a hang when the test stops before the twin's last action
    fd = args.fd if args.fd is not None else os.open(args.device, os.O_RDWR | os.O_NOCTTY)
    framer = ModbusAsciiFramer(ServerDecoder())
    for action in args.actions:
        requests = []
        while not requests:
            frame = read_frame(fd)
            if frame is None:
                return 1
            framer.processIncomingPacket(frame, requests.append, unit=0, single=True)
        request = requests[0]
        values = getattr(request, "values", None) or []
        count = getattr(request, "count", len(values))
        print("request unit=%d function=%d address=%d count=%d values=%s" % (
            request.unit_id, request.function_code, request.address, count,
            ",".join(str(v) for v in values)), flush=True)
        if action == "silent":
            continue
        packet = answer(request, action)
        os.write(fd, packet)
        print("reply %s" % packet[1:-2].decode(), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
