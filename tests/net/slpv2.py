"""The little of SLPv2 (RFC 2608) that the update scripts need, over real multicast: a service agent answering
service requests for one URL, and a user agent finding the URLs of a service type.
"""
import select
import socket
import struct
import threading
import time

GROUP = "239.255.255.253"
SRVRQST = 1
SRVRPLY = 2
MULTICAST = 0x2000


def _text(s):
    b = s.encode()
    return struct.pack(">H", len(b)) + b


def _message(function, xid, body, flags=0, lang="en"):
    lang_b = lang.encode()
    length = 14 + len(lang_b) + len(body)
    head = struct.pack(">BB", 2, function) + length.to_bytes(3, "big") + struct.pack(">H", flags)
    head += (0).to_bytes(3, "big") + struct.pack(">HH", xid, len(lang_b)) + lang_b
    return head + body


def _header(data):
    """(function, xid, offset of the body) or None."""
    if len(data) < 14 or data[0] != 2:
        return None
    lang_len = struct.unpack(">H", data[12:14])[0]
    if 14 + lang_len > len(data):
        return None
    return data[1], struct.unpack(">H", data[10:12])[0], 14 + lang_len


def _read_text(data, at):
    if at + 2 > len(data):
        raise ValueError("short")
    n = struct.unpack(">H", data[at:at + 2])[0]
    if at + 2 + n > len(data):
        raise ValueError("short")
    return data[at + 2:at + 2 + n].decode(errors="replace"), at + 2 + n


def request(service_type, xid, previous=""):
    body = _text(previous) + _text(service_type) + _text("DEFAULT") + _text("") + _text("")
    return _message(SRVRQST, xid, body, MULTICAST)


def reply(xid, urls, lang="en"):
    body = struct.pack(">HH", 0, len(urls))
    for url in urls:
        body += struct.pack(">BH", 0, 65535) + _text(url) + b"\x00"
    return _message(SRVRPLY, xid, body, 0, lang)


def parse_request(data):
    """(xid, previous responders, service type, language) of a service request, else None."""
    head = _header(data)
    if head is None or head[0] != SRVRQST:
        return None
    try:
        previous, at = _read_text(data, head[2])
        service_type, at = _read_text(data, at)
    except ValueError:
        return None
    lang = data[14:head[2]].decode(errors="replace")
    return head[1], previous, service_type, lang


def parse_reply(data):
    """The URLs of a service reply, else None."""
    head = _header(data)
    if head is None or head[0] != SRVRPLY:
        return None
    at = head[2]
    try:
        error, count = struct.unpack(">HH", data[at:at + 4])
        at += 4
        urls = []
        for _ in range(count):
            at += 3
            url, at = _read_text(data, at)
            auths = data[at]
            at += 1
            for _ in range(auths):
                at += struct.unpack(">H", data[at + 2:at + 4])[0]
            urls.append(url)
    except (ValueError, IndexError, struct.error):
        return None
    return urls if error == 0 else []


class Agent:
    """Answers requests for service_type with url, from a thread, until stop()."""

    def __init__(self, address, service_type, url, port=427):
        self.address, self.service_type, self.url = address, service_type, url
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("", port))
        self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                             socket.inet_aton(GROUP) + socket.inet_aton(address))
        self.running = True
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while self.running:
            ready, _, _ = select.select([self.sock], [], [], 0.2)
            if not ready:
                continue
            data, sender = self.sock.recvfrom(1500)
            asked = parse_request(data)
            if asked is None:
                continue
            xid, previous, service_type, lang = asked
            if service_type.lower() != self.service_type.lower() or self.address in previous.split(","):
                continue
            self.sock.sendto(reply(xid, [self.url], lang), sender)

    def stop(self):
        self.running = False
        self.thread.join()
        self.sock.close()


def find(address, service_type, seconds=0.6, port=427):
    """The URLs that answer one multicast request for the type within the time."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)
    sock.bind((address, 0))
    xid = int(time.monotonic() * 1000) & 0xFFFF
    sock.sendto(request(service_type, xid), (GROUP, port))
    urls = []
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([sock], [], [], left)
        if not ready:
            break
        data, _ = sock.recvfrom(1500)
        found = parse_reply(data)
        if found:
            urls += [u for u in found if u not in urls]
    sock.close()
    return urls
