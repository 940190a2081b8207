#!/usr/bin/python3
"""Plays the trolling-motor autopilot fetching a new program: finds the unit's offer
"service:VantrelUpdate.dravemont://A:50945" over SLPv2, connects, speaks the 12-byte "vNsw" frames and stores the
image it receives in 512-byte chunks.

Usage: update_autopilot.py --address A --file R|C --version N --out FILE [--wait-frames N] [--silent-after K]
                           [--seconds S]
--wait-frames: that many UPDMSG_WAIT frames, one a second, before the acknowledgement of the file's announcement.
--silent-after: after K chunks the script stops answering and keeps the connection open for 8 s.
Lines on standard output (flushed): "offer URL", "connected", "announced LENGTH", "silent", "received N bytes".
"""
import argparse
import socket
import struct
import sys
import time

import slpv2
from update_gateway import read_exact, say

OFFER_TYPE = "service:VantrelUpdate.dravemont"
ACK, NAK, CONNECT, WAIT, WANT_SW, SEND_SW, END_OF_FILE = b"A", b"B", b"C", b"F", b"G", b"J", b"K"


def frame(msg_id, letter, version, length=0):
    return b"vNsw" + msg_id + letter + struct.pack("<HI", version, length)


def read_frame(conn):
    data = read_exact(conn, 12)
    return data[4:5], data[5:6], struct.unpack("<HI", data[6:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--file", choices=["R", "C"], required=True)
    parser.add_argument("--version", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--wait-frames", type=int, default=0)
    parser.add_argument("--silent-after", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    deadline = time.monotonic() + args.seconds
    letter = args.file.encode()
    url = None
    while url is None and time.monotonic() < deadline:
        url = next((u for u in slpv2.find(args.address, OFFER_TYPE) if u.startswith(OFFER_TYPE + "://")), None)
        if url is None:
            time.sleep(0.5)
    if url is None:
        say("no offer")
        return 1
    say("offer %s" % url)
    host, port = url[len(OFFER_TYPE) + 3:].rsplit(":", 1)
    conn = socket.create_connection((host, int(port)), timeout=max(1.0, deadline - time.monotonic()))
    try:
        # The unit serves the port at its timer's pace: the first answer may take seconds.
        conn.sendall(frame(CONNECT, letter, args.version))
        msg_id, _, _ = read_frame(conn)
        if msg_id != ACK:
            say("connect answered %r" % msg_id)
            return 1
        say("connected")
        conn.sendall(frame(WANT_SW, letter, args.version))
        msg_id, file_letter, (_, length) = read_frame(conn)
        if msg_id != SEND_SW or file_letter != letter:
            say("request answered %r %r" % (msg_id, file_letter))
            return 1
        say("announced %d" % length)
        for _ in range(args.wait_frames):
            conn.sendall(frame(WAIT, letter, args.version))
            time.sleep(1)
        conn.sendall(frame(ACK, letter, args.version))
        image = b""
        chunks = 0
        while len(image) < length:
            image += read_exact(conn, min(512, length - len(image)))
            chunks += 1
            if chunks == args.silent_after:
                say("silent")
                time.sleep(8)
                return 0
            conn.sendall(frame(ACK, letter, args.version))
        msg_id, _, _ = read_frame(conn)
        if msg_id != END_OF_FILE:
            say("end answered %r" % msg_id)
            return 1
        conn.sendall(frame(ACK, letter, args.version))
        with open(args.out, "wb") as f:
            f.write(image)
        say("received %d bytes" % len(image))
        return 0
    finally:
        conn.close()


if __name__ == "__main__":
    sys.exit(main())
