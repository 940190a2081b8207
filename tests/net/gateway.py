#!/usr/bin/python3
"""Plays the NMEA 2000 gateway: sends one-item instrument datagrams (96 bytes) to UDP port 60000.

Usage: gateway.py [--to ADDRESS] [--port N] [--id N] [--value V] [--float] [--type N] [--source TEXT]
                  [--damage KINDS]
KINDS is a comma-separated list; one datagram is sent per kind, in order:
  none      the datagram as it should be
  byte      one payload byte changed after the CRC was made
  crc       one byte of the CRC changed
  short95   the first 95 bytes only
  short28   the first 28 bytes only
  endtag    100 bytes: the end tag stays at offset 92, the last four bytes are zero
  starttag  the start tag's first byte changed
  length    the length field 85 (the CRC made over it)
  version   version 2 (the CRC made over it)
  heartbeat id 333 with the value 0xAA55A55A
  id333     id 333 with the value 7
  id334     data id 334
  type99    data type 99
  nan       the value a float NaN (a quiet one)
  inf       the value a float +infinity
With --scenario, a whole gateway runs instead for --seconds: its senders (a description, items with values and
data types, an interval, pauses and damaged copies on request) and the heartbeat (id 333, 0xAA55A55A). The scenario
is "boat" (built in: depth, water temperature, two engines, two tanks) or a JSON file of the same shape:
  {"heartbeat": 1.0,
   "senders": [{"name": "depth", "source": "DEV\nPVK,DPT200,Instance 0\n1", "every": 1.0,
                "pauses": [[30, 1e9]], "damage": ["byte"],
                "items": [{"id": 8, "value": 1.5, "float": true, "type": 5}]}]}
--pause NAME=START:END (repeatable) adds a pause, in seconds from the start, to the sender of that name;
--damage-from NAME=KINDS (repeatable) makes that sender follow each datagram with damaged copies of it.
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


def datagram(data_id, value, source, data_type, length=86, version=1):
    body = struct.pack("<HBBBBII", length, version, 0, 0, data_type, 0, 0)  # len, version, packet, source, type, ip, seq
    body += struct.pack("<II", value, data_id) + source.ljust(64, b"\0")[:64]
    return struct.pack("<IH", START_TAG, crc16(body)) + body + struct.pack("<I", END_TAG)


def damaged(kind, data_id, value, source, data_type):
    if kind == "heartbeat":
        return datagram(333, 0xAA55A55A, source, 30)
    if kind == "id333":
        return datagram(333, 7, source, 30)
    if kind == "id334":
        return datagram(334, value, source, data_type)
    if kind == "type99":
        return datagram(data_id, value, source, 99)
    if kind == "nan":
        return datagram(data_id, 0x7FC00000, source, data_type)
    if kind == "inf":
        return datagram(data_id, 0x7F800000, source, data_type)
    if kind == "length":
        return datagram(data_id, value, source, data_type, length=85)
    if kind == "version":
        return datagram(data_id, value, source, data_type, version=2)
    d = bytearray(datagram(data_id, value, source, data_type))
    if kind == "byte":
        d[40] ^= 0x01
    elif kind == "crc":
        d[4] ^= 0x01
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


BOAT = {
    "heartbeat": 1.0,
    "senders": [
        {"name": "depth", "source": "GATEWAY\nPVK,DPT200,Instance 0\n1011020061", "every": 1.0,
         "items": [{"id": 8, "value": 1.5, "float": True, "type": 5}]},
        {"name": "water", "source": "GATEWAY\nPVK,TMP100,Instance 0\n1011020062", "every": 1.0,
         "items": [{"id": 154, "value": 18.0, "float": True, "type": 3}]},
        {"name": "engine1", "source": "GATEWAY\nPVK,ENG500,Instance 0\n1011020063", "every": 0.5,
         "items": [{"id": 42, "value": 2400, "float": True, "type": 28},
                   {"id": 95, "value": 80.0, "float": True, "type": 3}]},
        {"name": "engine2", "source": "GATEWAY\nPVK,ENG500,Instance 1\n1011020064", "every": 0.5,
         "items": [{"id": 42, "value": 2300, "float": True, "type": 28}]},
        {"name": "tank1", "source": "GATEWAY\nPVK,TNK10,Instance 0\n1011020065", "every": 2.0,
         "items": [{"id": 47, "value": 0.6, "float": True, "type": 28}]},
        {"name": "tank2", "source": "GATEWAY\nPVK,TNK10,Instance 1\n1011020066", "every": 2.0,
         "items": [{"id": 47, "value": 0.4, "float": True, "type": 28}]},
    ],
}


def word(item):
    if item.get("float"):
        return struct.unpack("<I", struct.pack("<f", float(item["value"])))[0]
    return int(item["value"]) & 0xFFFFFFFF


def run_scenario(scenario, seconds, send):
    """Sends the scenario's datagrams in time order for that many seconds (each sender at its own interval)."""
    import time
    start = time.monotonic()
    due = {i: 0.0 for i in range(len(scenario["senders"]))}
    beat = scenario.get("heartbeat", 0)
    next_beat = 0.0
    while True:
        now = time.monotonic() - start
        if now >= seconds:
            return
        if beat and now >= next_beat:
            send("heartbeat", datagram(333, 0xAA55A55A, b"GATEWAY", 30))
            next_beat += beat
        for i, sender in enumerate(scenario["senders"]):
            if now < due[i]:
                continue
            due[i] += sender.get("every", 1.0)
            if any(a <= now < b for a, b in sender.get("pauses", [])):
                continue
            source = sender["source"].encode()
            for item in sender["items"]:
                for kind in ["none"] + sender.get("damage", []):
                    send(sender.get("name", "?"), damaged(kind, item["id"], word(item), source, item.get("type", 28)))
        wake = min([next_beat if beat else seconds] + list(due.values()))
        time.sleep(max(0.0, min(wake, seconds) - (time.monotonic() - start)))


def load_scenario(text, pauses, damages=()):
    import json
    scenario = BOAT if text == "boat" else json.load(open(text))
    scenario = json.loads(json.dumps(scenario))  # a copy the pauses can change
    for spec in pauses:
        name, span = spec.split("=", 1)
        a, b = span.split(":", 1)
        senders = [s for s in scenario["senders"] if s.get("name") == name]
        if not senders:
            raise SystemExit("gateway.py: no sender named " + name)
        for s in senders:
            s.setdefault("pauses", []).append([float(a), float(b)])
    for arg in damages:
        name, kinds = arg.split("=", 1)
        senders = [s for s in scenario["senders"] if s.get("name") == name]
        if not senders:
            raise SystemExit("gateway.py: no sender named " + name)
        for s in senders:
            s.setdefault("damage", []).extend(k for k in kinds.split(",") if k)
    return scenario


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
    p.add_argument("--scenario", help='"boat" or a JSON file')
    p.add_argument("--seconds", type=float, default=10.0)
    p.add_argument("--pause", action="append", default=[])
    p.add_argument("--damage-from", action="append", default=[])
    a = p.parse_args()
    if a.scenario:
        scenario = load_scenario(a.scenario, a.pause, a.damage_from)
        for sender in scenario["senders"]:  # an unknown kind stops here, not in the middle of the run
            for kind in sender.get("damage", []):
                try:
                    damaged(kind, 1, 0, b"", 28)
                except ValueError as e:
                    raise SystemExit("gateway.py: " + str(e))
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        run_scenario(scenario, a.seconds, lambda name, d: s.sendto(d, (a.to, a.port)))
        return 0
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
