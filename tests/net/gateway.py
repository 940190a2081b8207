#!/usr/bin/python3
"""Plays the NMEA 2000 gateway: sends one-item instrument datagrams (96 bytes) to UDP port 60000.

Usage: gateway.py [--to ADDRESS] [--port N] [--id N] [--value V] [--float] [--type N] [--source TEXT]
                  [--damage KINDS]
KINDS is a comma-separated list; one datagram is sent per kind, in order:
  none      the datagram as it should be
  byte      one payload byte changed after the CRC was made
  short95   the first 95 bytes only
  short28   the first 28 bytes only
  endtag    100 bytes: the end tag stays at offset 92, the last four bytes are zero
  starttag  the start tag's first byte changed
  heartbeat id 333 with the value 0xAA55A55A
  id334     data id 334
The CRC is the unit's own: the register starts at 0 and takes each byte in at its low end,
register = ((register << 8) | byte) ^ table[register >> 8], polynomial 0x1021, no augmentation.
"""
import argparse
import socket
import struct
import sys

START_TAG = 0x45448083
END_TAG = 0x45448045


def _table():
    table = []
    for i in range(256):
        c = i << 8
        for _ in range(8):
            c = ((c << 1) ^ 0x1021) if c & 0x8000 else (c << 1)
        table.append(c & 0xFFFF)
    return table


TABLE = _table()


def crc16(data):
    reg = 0
    for b in data:
        reg = (((reg << 8) & 0xFFFF) | b) ^ TABLE[reg >> 8]
    return reg


def datagram(data_id, value, source, data_type):
    body = struct.pack("<HBBBBII", 86, 1, 0, 0, data_type, 0, 0)  # len, version, packet, source, type, ip, seq
    body += struct.pack("<II", value, data_id) + source.ljust(64, b"\0")[:64]
    return struct.pack("<IH", START_TAG, crc16(body)) + body + struct.pack("<I", END_TAG)


def damaged(kind, data_id, value, source, data_type):
    if kind == "heartbeat":
        return datagram(333, 0xAA55A55A, source, 30)
    if kind == "id334":
        return datagram(334, value, source, data_type)
    d = bytearray(datagram(data_id, value, source, data_type))
    if kind == "byte":
        d[40] ^= 0x01
    elif kind == "short95":
        d = d[:95]
    elif kind == "short28":
        d = d[:28]
    elif kind == "endtag":
        d += b"\0" * 4
    elif kind == "starttag":
        d[0] ^= 0xFF
    elif kind != "none":
        raise ValueError("unknown damage " + kind)
    return bytes(d)


def main():
    if crc16(b"abc") != 0x1EE4:
        sys.exit("gateway.py: the CRC gives 0x%04X over abc, not 0x1EE4" % crc16(b"abc"))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--to", default="255.255.255.255")
    p.add_argument("--port", type=int, default=60000)
    p.add_argument("--id", type=int, default=1)
    p.add_argument("--value", default="0")
    p.add_argument("--float", action="store_true", help="the value is a single-precision float")
    p.add_argument("--type", type=int, default=28)
    p.add_argument("--source", default="GATEWAY\nPVK,SPD2000,Instance 0\n1011020060")
    p.add_argument("--damage", default="none")
    a = p.parse_args()
    value = struct.unpack("<I", struct.pack("<f", float(a.value)))[0] if a.float else int(a.value, 0)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    for kind in a.damage.split(","):
        d = damaged(kind, a.id, value, a.source.encode(), a.type)
        s.sendto(d, (a.to, a.port))
        print("sent %s %d bytes" % (kind, len(d)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
