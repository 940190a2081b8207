#!/usr/bin/python3
"""A trolling-motor autopilot for the tests: the bodies of its messages packed with struct, its cipher with
python3-cryptography, and the start-up exchange it goes through with the unit over TCP.

  motor_sim.py golden OUT                 "name hex" lines: reference bodies packed field by field
  motor_sim.py auth KEYFILE RANDOM KEY CHAL OUT
                                          the enciphered authentication block of those three 16-byte values (hex)
  motor_sim.py check-auth KEYFILE RANDOM KEY CHAL REPLY
                                          exit 0 when REPLY deciphers to random + 1, the key, the challenge under it
  motor_sim.py motor ADDRESS KEYFILE [LAT LON [anchor|listen]]
                                          connects to port 50944 of ADDRESS and goes through the start-up: register,
                                          the start-up configuration and its acknowledgement, the unit's navigation
                                          synchronisation, an enciphered command refused before authentication,
                                          the authentication, a status report and an enciphered command accepted;
                                          then a screen picture and the uploads of its own waypoint and 10-point path,
                                          laid out around LAT LON (degrees; 45 N 93 W when not given); with
                                          "anchor" it then waits for the unit's anchor command and anchors at
                                          a new position near LAT LON; with "listen" it stays and prints
                                          the commands, configuration items, followed routes and followed paths
                                          (contours) it receives
Each step of "motor" prints one line; the last is "motor done". A failure prints "motor failed: ..." and exits 1.
"""
import math
import os
import select
import socket
import struct
import sys
import time

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

CLASS = 0x1C << 16
ID = {
    "REGISTER": CLASS | 0x01, "REGISTER_ACK": CLASS | 0x02, "STATUS_REPORT": CLASS | 0x22, "ACK": CLASS | 0x25,
    "COMMAND": CLASS | 0x27, "SWUPDATE": CLASS | 0x29, "AUTH": CLASS | 0x3E, "STARTUP_CONFIG": CLASS | 0x45,
    "STARTUPCONFIG_ACK": CLASS | 0x46, "MOTOR_INIT": CLASS | 0x64, "MOTORINIT_ACK": CLASS | 0x65,
    "STATUS_ACK": CLASS | 0x23, "SCREENSHOT": CLASS | 0x4001, "UPLOAD_WP_ACK": CLASS | 0x2D,
    "UPLOAD_WENDRIX": CLASS | 0x2E, "UPLOAD_QW_ACK": CLASS | 0x2F, "UPLOAD_WAYPT": CLASS | 0x50,
    "START_STRELLOQ": CLASS | 0x4D, "START_QZ_ACK": CLASS | 0x12, "CONFIG_ITEM": CLASS | 0x3C,
    "FOLLOW_ROUTE": CLASS | 0x5E, "FOLLOW_WENDRIX": CLASS | 0x56,
}
# The screen picture the motor sends: 3,072 known bytes.
PICTURE = bytes(range(256)) * 12
VN_CMD_SYNC_NAVIGATION = 36
VN_CMD_START_STRELLOQ = 16
STRELLOQ_ICON = 71
ZERO_IV = bytes(16)


def cbc(key, data, encrypt):
    cipher = Cipher(algorithms.AES(key), modes.CBC(ZERO_IV))
    op = cipher.encryptor() if encrypt else cipher.decryptor()
    return op.update(data) + op.finalize()


def name(text, units):
    codes = [ord(c) for c in text][:units]
    return struct.pack("<%dH" % units, *(codes + [0] * (units - len(codes))))


# ---- bodies: version word 1, members packed little-endian ----

def waypoint(i):
    return struct.pack("<II", 1, 0) + name("WP%d" % i, 12) + struct.pack("<IHBBiiIIii", 1000 + i, 250, 3, 5,
                                                                              600000 * i, -300000 * i, 7, 8, 0, 0)


# Metres on the unit's sphere, where one minute of latitude is one nautical mile.
METRES_PER_DEGREE = 1852.0 * 60


def offset(lat, lon, north, east):
    """Degrees x 6,000,000 (latitude, longitude) of the point north and east metres from (lat, lon)."""
    dlat = north / METRES_PER_DEGREE
    dlon = east / (METRES_PER_DEGREE * math.cos(math.radians(lat)))
    return round((lat + dlat) * 6000000), round((lon + dlon) * 6000000)


def upload_waypoint(lat, lon):
    """A normal waypoint (status 1, icon 3) 100 m north and 60 m east of (lat, lon)."""
    y, x = offset(lat, lon, 100, 60)
    return struct.pack("<II", 1, 0) + name("UPLOADED", 12) + struct.pack("<IHBBiiIIii", 2000, 0, 3, 1, x, y, 0, 0, 0, 0)


def anchor_waypoint(lat, lon):
    """The anchor the motor holds: a temporary waypoint (status 2) with the anchor icon, 80 m south and 50 m east
    of (lat, lon)."""
    y, x = offset(lat, lon, -80, 50)
    return struct.pack("<II", 1, 0) + name("ANCHOR", 12) + struct.pack("<IHBBiiIIii", 3000, 0, STRELLOQ_ICON, 2, x, y,
                                                                        0, 0, 0, 0)


# The uploaded path's style and colour: a wide line in entry 17 of the autopilot's colour table.
UPLOAD_STYLE, UPLOAD_COLOUR = 1, 17


def upload_wendrix(lat, lon):
    """A path of 10 points west to east, 300 m long, 40 m south of (lat, lon)."""
    points = [offset(lat, lon, -40, -150 + 300 * i / 9) for i in range(10)]
    coords = [v for y, x in points for v in (x, y)]
    return (struct.pack("<II", 1, 0) + name("MOTORPATH", 12)
            + struct.pack("<IIIHBBHHIIIIIii", 21, 22, 2000, 0, 1, 2, 0, 0, 300 * 3281 // 1000, 2000, UPLOAD_STYLE,
                          UPLOAD_COLOUR, 0, 0, 0)
            + struct.pack("<I%di" % len(coords), len(coords), *coords))


def route(points):
    return (struct.pack("<II", 1, 2) + name("ROUTE", 20) + struct.pack("<IIIIIiiII", points, 99, 1, 1234, 55, 0, 0, 3, 4)
            + struct.pack("<I", points) + b"".join(waypoint(i) for i in range(points)))


def wendrix(points):
    coords = [v for i in range(points) for v in (6000000 + i, -6000000 - i)]
    return (struct.pack("<II", 1, 0) + name("PATH", 12)
            + struct.pack("<IIIHBBHHIIIIIii", 11, 12, 13, 0, 1, 2, 30, 40, 500, 600, 0, 0, 0, 0, 0)
            + struct.pack("<I%di" % len(coords), len(coords), *coords))


def status(mode, heading):
    return struct.pack("<IBBBBBH", 1, mode, 0, 0, 1, 4, heading)


def cfglist(stamp, items):
    return struct.pack("<III", 1, stamp, len(items)) + struct.pack("<I", len(items)) + b"".join(
        struct.pack("<III", 1, k, v) for k, v in items)


def command(cmd, p1, p2):
    return struct.pack("<IIII", 1, cmd, p1, p2)


def envelope(key, iv, body):
    n = len(body)
    length = (n + 33) & ~15
    plain = bytearray(length)
    plain[length - 16:] = iv
    plain[0:16] = iv
    plain[16:18] = struct.pack("<H", n)
    plain[18:18 + n] = body
    return cbc(key, bytes(plain), True)


def open_envelope(key, data):
    plain = cbc(key, data, False)
    n = struct.unpack_from("<H", plain, 16)[0]
    return plain[:16], plain[18:18 + n]


def auth_block(auth_key, random, key, chal):
    return cbc(auth_key, random + key + chal, True)


def auth_reply_ok(auth_key, random, key, chal, reply):
    plain = cbc(auth_key, reply, False)
    first = (struct.unpack_from("<I", random)[0] + 1) & 0xFFFFFFFF
    expected_random = struct.pack("<I", first) + random[4:]
    expected_chal = Cipher(algorithms.AES(key), modes.ECB()).encryptor().update(chal)
    return plain == expected_random + key + expected_chal


# ---- the connection ----

def address_bytes(text):
    return socket.inet_aton(text)  # first octet first: the lowest byte of the little-endian word


def header(msg_id, size, src, src_port, dst, dst_port, token=0):
    def addr(a, p):
        return struct.pack("<I", 0) + address_bytes(a) + struct.pack("<III", p, 0, 0)
    return b"GMSG" + struct.pack("<III", msg_id, 0, size) + addr(src, src_port) + addr(dst, dst_port) + struct.pack(
        "<QQ", token, 0xFFFFFFFFFFFFFFFF)


class Link:
    def __init__(self, unit, me):
        self.unit, self.me = unit, me
        # Only bounds a hang: a unit under a sanitizer on a loaded machine may take longer than 30 s to answer.
        self.sock = socket.create_connection((unit, 50944), timeout=120)

    def send(self, msg_id, body):
        self.sock.sendall(header(msg_id, len(body), self.me, 50945, self.unit, 50944) + body)

    def readable(self, seconds):
        return bool(select.select([self.sock], [], [], seconds)[0])

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            piece = self.sock.recv(n - len(data))
            if not piece:
                raise EOFError("the unit closed the connection")
            data += piece
        return data

    def receive_any(self):
        """The next message: its id and body."""
        head = self.recv_exact(72)
        if head[:4] != b"GMSG":
            raise ValueError("no signature")
        msg_id, _, size = struct.unpack_from("<III", head, 4)
        return msg_id, self.recv_exact(size)

    def receive(self, wanted):
        """Messages until one of id wanted; the others are printed."""
        while True:
            msg_id, body = self.receive_any()
            if msg_id == wanted:
                return body
            print("motor: took 0x%06x of %d bytes" % (msg_id, len(body)), flush=True)


def unicode_name(raw):
    return raw.decode("utf-16-le").split("\0", 1)[0]


def route_points(body):
    """A followed route's name and its waypoints: name, latitude and longitude (degrees x 6,000,000)."""
    count = struct.unpack_from("<I", body, 84)[0]
    points = []
    for i in range(count):
        at = 88 + 64 * i
        x, y = struct.unpack_from("<ii", body, at + 40)
        points.append((unicode_name(body[at + 8:at + 32]), y, x))
    return unicode_name(body[8:48]), points


def path_points(body):
    """A followed path's (contour's) flags and points: longitude and latitude (degrees x 6,000,000)."""
    flags = struct.unpack_from("<I", body, 4)[0]
    count = struct.unpack_from("<I", body, 80)[0]
    values = struct.unpack_from("<%di" % count, body, 84)
    return flags, list(zip(values[0::2], values[1::2]))


def listen(link, key, until=None):
    """Prints what the unit sends, with a status report every two seconds (a motor silent for 20 s counts as
    lost), until the command until arrives (for ever when None). Reports go by the clock: a unit that sends
    more often than every two seconds must still hear them."""
    next_report = time.monotonic() + 2
    while True:
        now = time.monotonic()
        if now >= next_report:
            link.send(ID["STATUS_REPORT"], status(2, 270))
            next_report = now + 2
        if not link.readable(max(0.0, next_report - time.monotonic())):
            continue
        msg_id, body = link.receive_any()
        if msg_id == ID["COMMAND"]:
            cmd = struct.unpack_from("<IIII", open_envelope(key, body)[1])[1]
            print("motor command %d" % cmd, flush=True)
            if cmd == until:
                return
        elif msg_id == ID["CONFIG_ITEM"]:
            _, _, item, value = struct.unpack("<IIII", body)
            print("motor config item %s 0x%08x" % (struct.pack("<I", item).decode("latin-1"), value), flush=True)
        elif msg_id == ID["FOLLOW_ROUTE"]:
            route_name, points = route_points(body)
            print("motor follows route %s: %s" % (route_name, ", ".join("%s %d %d" % p for p in points)),
                  flush=True)
        elif msg_id == ID["FOLLOW_WENDRIX"]:
            flags, points = path_points(open_envelope(key, body)[1])
            print("motor follows path, flags %d, %d points: %s" % (flags, len(points),
                                                                  ", ".join("%d %d" % p for p in points)), flush=True)
        else:
            print("motor: took 0x%06x of %d bytes" % (msg_id, len(body)), flush=True)


def fail(text):
    print("motor failed: " + text, flush=True)
    sys.exit(1)


def motor(unit, keyfile, lat, lon, then=""):
    with open(keyfile, "rb") as f:
        auth_key = f.read()
    me = os.environ.get("MOTOR_ADDRESS", "0.0.0.0")
    link = Link(unit, me)
    link.send(ID["REGISTER"], struct.pack("<III", 1, 0x02020000, 50945))
    ack = link.receive(ID["REGISTER_ACK"])
    if ack != struct.pack("<I", 0x202):  # a plain word: no version
        fail("register ack " + ack.hex())
    print("motor registered", flush=True)
    # A newer motor: its initialisation list (motor state 2) before it counts as connected.
    link.receive(ID["MOTOR_INIT"])
    link.send(ID["MOTORINIT_ACK"], cfglist(0, [(struct.unpack("<I", b"IIMS")[0], 2)]))
    config = link.receive(ID["STARTUP_CONFIG"])
    count = struct.unpack_from("<I", config, 8)[0]
    print("motor start-up configuration of %d items" % count, flush=True)
    link.send(ID["STARTUPCONFIG_ACK"], struct.pack("<I", 1))
    sync = link.receive(ID["COMMAND"])
    if len(sync) % 16 != 0:
        fail("command envelope of %d bytes" % len(sync))
    _, body = open_envelope(bytes(16), sync)  # before authentication: the unit's key is still zero
    if struct.unpack("<IIII", body)[:2] != (1, VN_CMD_SYNC_NAVIGATION):
        fail("synchronisation " + body.hex())
    print("motor navigation synchronisation %d" % struct.unpack("<IIII", body)[2], flush=True)
    key, random, chal = os.urandom(16), os.urandom(16), os.urandom(16)
    # Before authentication an enciphered body is refused by the unit.
    link.send(ID["COMMAND"], envelope(key, random, command(24, 1, 0)))
    link.send(ID["AUTH"], auth_block(auth_key, random, key, chal))
    reply = link.receive(ID["AUTH"])
    if not auth_reply_ok(auth_key, random, key, chal, reply):
        fail("authentication reply " + reply.hex())
    print("motor authenticated", flush=True)
    link.send(ID["STATUS_REPORT"], status(2, 270))
    print("motor status acknowledged 0x%08x" % struct.unpack("<I", link.receive(ID["STATUS_ACK"]))[0], flush=True)
    iv = bytearray(random)
    struct.pack_into("<I", iv, 0, (struct.unpack_from("<I", iv)[0] + 11) & 0xFFFFFFFF)
    link.send(ID["COMMAND"], envelope(key, bytes(iv), command(24, 1, 0)))
    link.receive(ID["ACK"])  # the refused command before the authentication drew none
    print("motor sent status and command", flush=True)
    # A screen picture for the unit's card: start with its length, two chunks, end.
    link.send(ID["SCREENSHOT"], struct.pack("<IIII", 1, 0, len(PICTURE), 0))
    for at in (0, 1000):
        piece = PICTURE[at:at + 1000] if at == 0 else PICTURE[at:]
        link.send(ID["SCREENSHOT"], struct.pack("<IIII", 1, 1, at, len(piece)) + piece)
    link.send(ID["SCREENSHOT"], struct.pack("<IIII", 1, 2, 0, 0))
    print("motor sent a picture of %d bytes" % len(PICTURE), flush=True)
    # Its own waypoint and 10-point path uploaded to the unit; each answer carries the result in its flags.
    link.send(ID["UPLOAD_WAYPT"], upload_waypoint(lat, lon))
    wp_flags = struct.unpack_from("<I", link.receive(ID["UPLOAD_WP_ACK"]), 4)[0]
    iv[0] = (iv[0] + 11) & 0xFF
    link.send(ID["UPLOAD_WENDRIX"], envelope(key, bytes(iv), upload_wendrix(lat, lon)))
    _, ack = open_envelope(key, link.receive(ID["UPLOAD_QW_ACK"]))
    print("motor uploads acknowledged: waypoint %d, path %d" % (wp_flags, struct.unpack_from("<I", ack, 4)[0]),
          flush=True)
    if then == "anchor":
        listen(link, key, VN_CMD_START_STRELLOQ)
        link.send(ID["START_STRELLOQ"], anchor_waypoint(lat, lon))
        answer = struct.unpack_from("<I", link.receive(ID["START_QZ_ACK"]), 4)[0]
        print("motor anchored: answer %d" % answer, flush=True)
    if then:
        try:
            listen(link, key)  # held, and heard, until the test ends the motor
        except (EOFError, OSError):
            pass
    # Stay until the unit has taken them: the test ends the motor.
    try:
        while True:
            link.receive(0)
    except (EOFError, OSError):
        pass
    print("motor done", flush=True)


def main():
    mode = sys.argv[1]
    if mode == "golden":
        lines = ["route3 " + route(3).hex(), "wendrix10 " + wendrix(10).hex(), "status " + status(2, 0x1234).hex(),
                 "cfglist0 " + cfglist(77, []).hex(), "command " + command(41, 5, 0).hex()]
        with open(sys.argv[2], "w") as f:
            f.write("\n".join(lines) + "\n")
    elif mode in ("auth", "check-auth"):
        with open(sys.argv[2], "rb") as f:
            auth_key = f.read()
        random, key, chal = (bytes.fromhex(a) for a in sys.argv[3:6])
        if mode == "auth":
            with open(sys.argv[6], "w") as f:
                f.write(auth_block(auth_key, random, key, chal).hex() + "\n")
        else:
            sys.exit(0 if auth_reply_ok(auth_key, random, key, chal, bytes.fromhex(sys.argv[6])) else 1)
    elif mode == "motor":
        lat, lon = (float(a) for a in sys.argv[4:6]) if len(sys.argv) >= 6 else (45.0, -93.0)
        motor(sys.argv[2], sys.argv[3], lat, lon, sys.argv[6] if len(sys.argv) >= 7 else "")
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
