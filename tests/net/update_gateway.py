#!/usr/bin/python3
"""Plays the NMEA 2000 gateway being updated: announces "service:ethacc.dravemont:VVVV:" over SLPv2, looks for
the unit's offer "service:ethhost.dravemont:...", fetches the image over TCP 50001 and stores it.

Usage: update_gateway.py --address A --version VVVV --out FILE [--connections C,C,...] [--seconds S]
One connection per item, in order, the last for the transfer: a number is the packet size answered ("RPKS"; the
unit is to close a connection whose size is out of bounds), "stall" stops answering after "WSWU", "nak" answers
the first chunk with "NAK " (the unit is to close both); "none" alone connects never. After "DONE" (or at once
with "none") the script waits for the offer to be withdrawn; with "none" it then says whether the port is closed. Lines on standard output (flushed): "offer URL", "got WSWUVVVV", "closed after packet size N",
"closed after stall", "closed after nak", "received N bytes crc 0xCCCC", "offer withdrawn"; the exit status is 0
only when all of it happened within the seconds.
"""
import argparse
import socket
import struct
import sys
import time

import slpv2
from gateway import crc16  # the unit's CRC-16

GATEWAY_TYPE = "service:ethacc.dravemont"
OFFER_TYPE = "service:ethhost.dravemont"


def say(text):
    print(text, flush=True)


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            raise ConnectionError("closed after %d of %d bytes" % (len(data), n))
        data += part
    return data


def expect(conn, command):
    frame = read_exact(conn, 8)
    if frame[:4] != command:
        raise ConnectionError("expected %r, got %r" % (command, frame))
    return struct.unpack("<I", frame[4:])[0], frame


def offer(address, deadline):
    while time.monotonic() < deadline:
        for url in slpv2.find(address, OFFER_TYPE):
            if url.startswith(OFFER_TYPE + ":"):
                return url
        time.sleep(0.5)
    return None


def parse_offer(url):
    fields, host = url[len(OFFER_TYPE) + 1:].split("://")
    version, size, crc, _token = fields.split(":")
    address, port = host.split(",")
    return int(version), int(size), int(crc, 16), address, int(port)


def closed(conn, what):
    """The unit is to close the connection now; anything else ends the script."""
    if conn.recv(8) == b"":
        say("closed after %s" % what)
        return False
    raise ConnectionError("the unit went on after %s" % what)


def exchange(address, port, size, kind, out):
    conn = socket.create_connection((address, port), timeout=30)
    try:
        _, frame = expect(conn, b"WSWU")
        say("got %s" % frame.decode(errors="replace"))
        if kind == "stall":
            return closed(conn, "stall")
        conn.sendall(b"ACK ")
        expect(conn, b"RPKS")
        packet = 1024 if kind == "nak" else int(kind)
        conn.sendall(struct.pack("<I", packet))
        if packet < 1024 or packet > 1048575:
            return closed(conn, "packet size %d" % packet)
        for command in (b"WSWS", b"WSWS", b"WTIM", b"WSWD"):
            value, _ = expect(conn, command)
            if command == b"WSWS" and value != size:
                raise ConnectionError("file size %d, offered %d" % (value, size))
            conn.sendall(b"ACK ")
        image = b""
        while len(image) < size:
            image += read_exact(conn, min(packet, size - len(image)))
            if kind == "nak":
                conn.sendall(b"NAK ")
                return closed(conn, "nak")
            conn.sendall(b"ACK ")
        expect(conn, b"RSTA")
        conn.sendall(b"DONE")
        with open(out, "wb") as f:
            f.write(image)
        say("received %d bytes crc 0x%04x" % (len(image), crc16(image)))
        return True
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--connections", default="4096")
    parser.add_argument("--seconds", type=float, default=120)
    args = parser.parse_args()
    # The register rule, not XMODEM (0x9DD6) nor the register with two zero bytes appended (0xC50C).
    if crc16(b"abc") != 0x1EE4:
        say("crc16 is not the unit's")
        return 1
    deadline = time.monotonic() + args.seconds
    agent = slpv2.Agent(args.address, GATEWAY_TYPE, "%s:%s://%s" % (GATEWAY_TYPE, args.version, args.address))
    try:
        url = offer(args.address, deadline)
        if url is None:
            say("no offer")
            return 1
        say("offer %s" % url)
        version, size, crc, host, port = parse_offer(url)
        if args.connections != "none":
            for kind in args.connections.split(","):
                if exchange(host, port, size, kind, args.out):
                    break
            else:
                return 1
            with open(args.out, "rb") as f:
                if crc16(f.read()) != crc:
                    say("crc differs from the offer's 0x%04x" % crc)
                    return 1
        while time.monotonic() < deadline:
            if url not in slpv2.find(args.address, OFFER_TYPE):
                say("offer withdrawn")
                if args.connections == "none":
                    try:
                        socket.create_connection((host, port), timeout=10).close()
                        say("port open")
                    except ConnectionRefusedError:
                        say("port closed")
                return 0
            time.sleep(0.5)
        say("offer still registered")
        return 1
    finally:
        agent.stop()


if __name__ == "__main__":
    sys.exit(main())
