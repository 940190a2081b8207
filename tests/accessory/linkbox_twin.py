#!/usr/bin/python3
"""The link box between two head units: two pseudo-terminals, endpoint A (unit 1) and endpoint B (unit 2), each a
register slave at bus address 3 on its unit's accessory line (bus_slave.py: pymodbus's framer and messages, never
the unit's own code). Written from the link box's register tables alone.

What it keeps:
- identification registers 0-15 per endpoint: 0 which unit (A 0, B 1; read by the accessory task as the unit
  type), 1 hardware version 1, 2 software version, 3 address 3, 4 the endpoint's attention word, 8-13 "Ravendor";
- the halves each unit writes (identification 32-44, host status 65, data request 66, the data blocks): a read
  returns what the other unit wrote; in the depth and temperature blocks one unit's own half is the other's remote
  half (800 <-> 807, 801-802 <-> 805-806, and so on for 880 and 896);
- 64, the connection mode held for each unit (--mode, default 5); 50 and 51, the waypoints and routes the box
  holds (--routes-held presets the routes, 50 a box whose route room is full);
- the attention word 4 and the per-kind attention registers 67-72 of each endpoint (a write of 1-bits clears);
  a write of 65 raises 0x0004 at the other endpoint, of 66 0x0008; a write into a block raises there the bit
  of the block's attention register that asks for that part (barometer 68 with word bit 0x0020, downrigger 69
  0x0040, temperature 71 0x0400, depth 72 0x0800); 0x0001 is set while any other bit is; GPS data pass
  across without an attention;
- the nav-data message windows (368-559): what one unit writes at a window's first register the other reads
  there, in the box's read layout: the new- and deleted-waypoint windows 369 and 371 (17 written: waypoint and
  the writer's shared and locked counts) read as 20 (sequence number, waypoints held, those counts, waypoint),
  the modified-waypoint window 370 (30 written) as 33 (sequence, held, both waypoints), the man-overboard window
  375 (17 written) as its waypoint (15); a route part passes as written, except the closing part (7 written:
  part, last part, 0, the writer's shared and locked waypoints and routes) read as 11 (part, last part, 0,
  sequence, waypoints and routes held, the writer's four counts). A waypoint window, the command registers 368,
  376 and 377, or a route's closing part raises its bit of the other endpoint's nav-data attention register 70
  (369 0x0001 ... 375 0x0040, routes 384 0x0100, 416 0x0200, 448 0x0400, 496 0x0800, 528 0x1000, 376 0x2000,
  377 0x4000, 368 0x8000) and word bit 0x0100; a new waypoint or route adds one to the held count, a deleted one
  takes one off; every item except a travelled route or waypoint and the commands advances the sequence number;
- the nav-data store shared by both units, with its 32-bit sequence number in 48-49: 2950 waypoint slots and 50
  route slots. A waypoint written in the new-waypoint window 369 takes the first free slot unless an equal one is
  held; the deleted-waypoint window 371 frees the equal one; a route's parts in the new-route area 384 are stored
  at its closing part (its points as the slots of equal held waypoints, added when missing), the deleted-route
  area 496 frees the route with that hash, and an edited route (416: same points, new name or date) frees the old
  one and stores the new one. Read: 50 and 51 the waypoints and routes held, 56 and 57 the slots in
  use (one past the highest), the sync lists (waypoint k at 0x1000 + k, 15 registers; route k at 0x2000 + 32k + n,
  part n; k from 1 in slot order), the slots (waypoint s at 0x3000 + s, route s at 0x4000 + 32s + n; a slot freed
  while tracking still reads as the item it held), the tracking flags (0x5000 + s, 0x5F00 + s: 0 empty, 1 written
  and 2 deleted since tracking began, 8 held from before) and the hashes (0x6000 + s, 0x6F00 + s; 0 for a free
  slot) the way the units' store computes them; 58-61 the waypoints and routes added, then deleted, since
  tracking began. Written: k at 0x1000 + k or 0x2000 + 32k, s at 0x3000 + s or 0x4000 + 32s frees that item;
  377 := 1 starts tracking (flags 8 or 0, the counts 0), 377 := 2 stops it. What tracking recorded stays for the
  other unit's tracked sync (377 := 4 asks for it, 5 closes a view; neither changes the store): a slot freed
  while tracking stays taken, counted in 56 and 57, until 377 := 3 drops the records (freed slots free again,
  written ones held, the counts 0). A store change advances the sequence number and raises 0x0200 at both
  endpoints;
- reset (7 := 0x00A5): attention 0x8001 at that endpoint, and the version of a completed download from then on;
  erase (47 := 0x8000): the store emptied, its sequence number advanced;
- download: 5 := 2 enters program mode, records go to 16 (record 0 carries the image's version word at its
  fourth register, the last record has bit 0x8000 in its first).

With --barometer REG=VALUE..., endpoint A also answers address 1 as barometer_slave.py does (a unit has one
accessory line). It prints "pty A PATH" and "pty B PATH", then for every request at address 3 "A read R C" or "A write R V1,V2,..."
(B for the other endpoint), the download's records only as "A program mode", "A record 0 version V" and
"A loaded N records", and "A reset", "A erase". Lines on standard input change it while it runs:
"version N" (both endpoints), "A busy" / "A silent" / "A exception C" / "A normal" (how endpoint A answers),
"A attention BITS" (raises bits of A's word 4), "A raise REG BITS" (raises bits of A's attention register 67-72
and its bit in word 4), "store" (prints "store waypoints H1,H2,... routes H1,..." with the hashes of the held
items in slot order); each is acknowledged with "ok" and the line once it holds.
"""
import argparse
import os
import select
import signal
import sys

import barometer_slave
from bus_slave import FrameReader, exception_reply, make_raw, registers_reply, send, write_reply

ADDRESS = 3
BAROMETER = 1
BUSY = 6
NAME = b"Ravendor\0\0\0\0"
# Attention of a write: (attention register, its bit) raised at the other endpoint for the part a register starts;
# register 4 there gets the attention register's word bit.
WORD_BITS = {68: 0x0020, 69: 0x0040, 71: 0x0400, 72: 0x0800}
ATTENTION = {
    # depth: the other changed or cancelled this unit's alarm (0x01, 0x02), the owner its own (0x20, 0x40)
    805: (72, 0x01), 807: (72, 0x02), 801: (72, 0x20), 800: (72, 0x40),
    # water temperature, then auxiliary temperature, the same way
    885: (71, 0x01), 887: (71, 0x04), 880: (71, 0x10), 881: (71, 0x40),
    901: (71, 0x02), 903: (71, 0x08), 896: (71, 0x20), 897: (71, 0x80),
    # barometer settings, self test, clear history, sample and trend
    321: (68, 0x0001), 320: (68, 0x0002), 322: (68, 0x0004), 324: (68, 0x0008), 331: (68, 0x0010),
    326: (68, 0x0020), 328: (68, 0x0040), 329: (68, 0x0080), 330: (68, 0x0100), 333: (68, 0x0200),
    332: (68, 0x0400),
}
for first in list(range(562, 664, 17)) + [665, 704, 718, 719]:
    ATTENTION[first] = (69, 0x0001)
# Alarm blocks: own half and remote half swap between the units.
SWAPS = {}
for base in (800, 880, 896):
    for own, remote in ((0, 7), (1, 5), (2, 6)):
        SWAPS[base + own] = base + remote
        SWAPS[base + remote] = base + own
STORE = 0x1000
NAV_FIRST, NAV_END = 368, 560
NAV_WORD_BIT = 0x0100
NAV_BITS = {369: 0x0001, 370: 0x0002, 371: 0x0004, 372: 0x0008, 373: 0x0010, 374: 0x0020, 375: 0x0040,
            368: 0x8000, 376: 0x2000, 377: 0x4000}
ROUTE_AREAS = {384: 0x0100, 416: 0x0200, 448: 0x0400, 496: 0x0800, 528: 0x1000}
WAYPOINT_SLOTS, ROUTE_SLOTS = 2950, 50
SYNC_WAYPOINTS, SYNC_ROUTES, SLOT_WAYPOINTS, SLOT_ROUTES = 0x1000, 0x2000, 0x3000, 0x4000
FLAGS_WAYPOINTS, FLAGS_ROUTES, HASH_WAYPOINTS, HASH_ROUTES = 0x5000, 0x5F00, 0x6000, 0x6F00
EMPTY, WRITTEN, DELETED, HELD = 0, 1, 2, 8
WAYPOINT_REGS, POINTS_PER_PART = 15, 6


def _crc_table():
    table = []
    for i in range(256):
        c = i << 8
        for _ in range(8):
            c = (c << 1) ^ 0x1021 if c & 0x8000 else c << 1
        table.append(c & 0xFFFF)
    return table


CRC_TABLE = _crc_table()


def crc_byte(crc, byte):
    # The store's form: the byte enters at the bottom, the one leaving at the top picks the table entry.
    return (((crc << 8) | byte) ^ CRC_TABLE[crc >> 8]) & 0xFFFF


def waypoint_hash(regs):
    """The store's hash of a waypoint given as its 15 registers: CRC-16 of the 28-byte record (status byte, icon,
    depth, date, x, y little-endian, 12 name characters), as a shared, shown waypoint holds it."""
    data = bytes([regs[0] & 0x3F, regs[1] & 0xFF]) + (regs[2]).to_bytes(2, "little")
    for i in (3, 5, 7):
        data += (regs[i] << 16 | regs[i + 1]).to_bytes(4, "little")
    for word in regs[9:15]:
        data += bytes([word >> 8, word & 0xFF])
    crc = 0
    for byte in data:
        crc = crc_byte(crc, byte)
    return crc


def route_hash(head, links):
    """The store's route hash: the count's upper and lower halves, the date's, the name as ten words, the point
    links; the first word is the start value, each further one enters high byte first."""
    count = head[3] << 16 | head[4]
    words = [count >> 16 & 0x3FFF, count & 0xFFFF, head[5], head[6]] + list(head[7:17]) + list(links)
    crc = words[0]
    for word in words[1:]:
        crc = crc_byte(crc_byte(crc, word >> 8), word & 0xFF)
    return crc


class Store:
    """The box's shared waypoints and routes by slot, with the tracking flags of a synchronisation."""

    def __init__(self):
        self.waypoints = [None] * WAYPOINT_SLOTS  # 15 registers of a held waypoint
        self.routes = [None] * ROUTE_SLOTS  # {"head": 17 registers, "points": [15 registers], "links": [slots]}
        self.gone_waypoints, self.gone_routes = {}, {}  # freed while tracking, still readable by slot
        self.wp_flags = [EMPTY] * WAYPOINT_SLOTS
        self.rt_flags = [EMPTY] * ROUTE_SLOTS
        self.tracking = False
        self.counts = [0, 0, 0, 0]  # waypoints added, routes added, waypoints deleted, routes deleted

    @staticmethod
    def in_use(items, gone=()):
        # a slot freed while tracking is in use until its record is dropped
        return max([i + 1 for i, item in enumerate(items) if item is not None] + [s + 1 for s in gone], default=0)

    def held(self, items):
        return [i for i, item in enumerate(items) if item is not None]

    def find_waypoint(self, regs):
        key = [r & (0x3F if i == 0 else 0xFFFF) for i, r in enumerate(regs[:WAYPOINT_REGS])]
        for s in self.held(self.waypoints):
            if [r & (0x3F if i == 0 else 0xFFFF) for i, r in enumerate(self.waypoints[s])] == key:
                return s
        return None

    def add_waypoint(self, regs):
        """The slot of the waypoint, stored in the first free slot when it is new; None when the store is full."""
        found = self.find_waypoint(regs)
        return found if found is not None else self.place(self.waypoints, self.gone_waypoints, self.wp_flags,
                                                          list(regs[:WAYPOINT_REGS]), 0)

    def place(self, items, gone, flags, item, counter):
        """The first free slot of the list holding the new item, None when it is full."""
        for s, held in enumerate(items):
            if held is None and s not in gone:
                items[s] = item
                gone.pop(s, None)
                flags[s] = WRITTEN
                self.counts[counter] += 1
                return s
        return None

    def remove_waypoint(self, s):
        if not 0 <= s < WAYPOINT_SLOTS or self.waypoints[s] is None:
            return False
        if self.tracking:
            self.gone_waypoints[s] = self.waypoints[s]
        self.waypoints[s] = None
        self.wp_flags[s] = DELETED if self.tracking else EMPTY
        self.counts[2] += 1
        return True

    def add_route(self, head, points):
        links = []
        for regs in points:
            slot = self.add_waypoint(regs)
            links.append(0xFFFF if slot is None else slot)
        route = {"head": list(head), "points": [list(p) for p in points], "links": links}
        h = route_hash(head, links)
        for s in self.held(self.routes):
            if self.route_hash(s) == h:
                return s
        return self.place(self.routes, self.gone_routes, self.rt_flags, route, 1)

    def remove_route(self, s):
        if not 0 <= s < ROUTE_SLOTS or self.routes[s] is None:
            return False
        if self.tracking:
            self.gone_routes[s] = self.routes[s]
        self.routes[s] = None
        self.rt_flags[s] = DELETED if self.tracking else EMPTY
        self.counts[3] += 1
        return True

    def route_hash(self, s):
        route = self.routes[s]
        return 0 if route is None else route_hash(route["head"], route["links"])

    def start_tracking(self):
        self.drop_tracked()
        self.tracking = True

    def drop_tracked(self):
        """The records of the last tracking dropped: freed slots free again, every held item held from before."""
        self.tracking = False
        self.gone_waypoints.clear()
        self.gone_routes.clear()
        self.wp_flags = [EMPTY if w is None else HELD for w in self.waypoints]
        self.rt_flags = [EMPTY if r is None else HELD for r in self.routes]
        self.counts = [0, 0, 0, 0]

    def sync_command(self, value):
        """The store's side of a sync command (377); the box passes every one on to the other unit."""
        if value == 1:
            self.start_tracking()
        elif value == 2:
            self.tracking = False
        elif value == 3:
            self.drop_tracked()

    def clear(self):
        self.__init__()

    def find_route(self, head, points):
        """The slot of the held route with this header and these points (as waypoints), None when none is."""
        links = [self.find_waypoint(p) for p in points]
        h = route_hash(head, [0xFFFF if s is None else s for s in links])
        return next((s for s in self.held(self.routes) if self.route_hash(s) == h), None)

    def edit_route(self, old_head, new_head, points):
        # A new name or date: the old route goes and the new one is written, as tracking can tell the other unit.
        old = self.find_route(old_head, points)
        if old is not None:
            self.remove_route(old)
        self.add_route(new_head, points)

    def route_part(self, route, n, head_of_closing):
        """Part n of a held route in the read layout of a route message."""
        points = route["points"]
        last = (len(points) + POINTS_PER_PART - 1) // POINTS_PER_PART + 1
        if n == 0:
            return [0, last, 0] + route["head"][3:17]
        if n < last:
            chunk = points[(n - 1) * POINTS_PER_PART:n * POINTS_PER_PART]
            return [n, last, len(chunk)] + [r for p in chunk for r in p]
        if n == last:
            return [n, last, 0] + head_of_closing + [0, 0, 0, 0]
        return []

    def read(self, first, count, head_of_closing):
        """Registers of a store read, None when the address is not one of the store's."""
        if SYNC_WAYPOINTS < first < SYNC_ROUTES:
            held = self.held(self.waypoints)
            k = first - SYNC_WAYPOINTS
            return list(self.waypoints[held[k - 1]]) if k <= len(held) else []
        if SYNC_ROUTES <= first < SLOT_WAYPOINTS:
            k, n = divmod(first - SYNC_ROUTES, 32)
            held = self.held(self.routes)
            return self.route_part(self.routes[held[k - 1]], n, head_of_closing) if 1 <= k <= len(held) else []
        if SLOT_WAYPOINTS <= first < SLOT_WAYPOINTS + WAYPOINT_SLOTS:
            s = first - SLOT_WAYPOINTS
            item = self.waypoints[s] if self.waypoints[s] is not None else self.gone_waypoints.get(s)
            return list(item) if item is not None else []
        if SLOT_ROUTES <= first < SLOT_ROUTES + 32 * ROUTE_SLOTS:
            s, n = divmod(first - SLOT_ROUTES, 32)
            route = self.routes[s] if self.routes[s] is not None else self.gone_routes.get(s)
            return self.route_part(route, n, head_of_closing) if route is not None else []
        for base, values in ((FLAGS_WAYPOINTS, self.wp_flags), (FLAGS_ROUTES, self.rt_flags),
                             (HASH_WAYPOINTS, [0 if w is None else waypoint_hash(w) for w in self.waypoints]),
                             (HASH_ROUTES, [self.route_hash(s) for s in range(ROUTE_SLOTS)])):
            if base <= first < base + len(values):
                return values[first - base:first - base + count]
        return None

    def write(self, first, value):
        """A removal by sync-list position or slot; False when the write is none of the store's."""
        if SYNC_WAYPOINTS < first < SYNC_ROUTES:
            held = self.held(self.waypoints)
            k = first - SYNC_WAYPOINTS
            return k == value and k <= len(held) and self.remove_waypoint(held[k - 1])
        if SYNC_ROUTES <= first < SLOT_WAYPOINTS and (first - SYNC_ROUTES) % 32 == 0:
            k = (first - SYNC_ROUTES) // 32
            held = self.held(self.routes)
            return k == value and 1 <= k <= len(held) and self.remove_route(held[k - 1])
        if SLOT_WAYPOINTS <= first < SLOT_WAYPOINTS + WAYPOINT_SLOTS:
            return first - SLOT_WAYPOINTS == value and self.remove_waypoint(value)
        if SLOT_ROUTES <= first < SLOT_ROUTES + 32 * ROUTE_SLOTS and (first - SLOT_ROUTES) % 32 == 0:
            return (first - SLOT_ROUTES) // 32 == value and self.remove_route(value)
        return False


class Endpoint:
    def __init__(self, name, which, mode):
        self.name = name
        self.which = which
        self.mode = mode
        self.attention = 0
        self.kinds = {reg: 0 for reg in range(67, 73)}
        self.written = {}  # what this unit wrote, by register
        self.nav = {}  # nav-data messages this unit reads, by window register, in the read layout
        self.answer = "normal"
        self.records = 0
        self.image_version = None
        self.route_in = None  # a route being written into the new- or deleted-route area: header and points
        self.fd, slave = os.openpty()
        make_raw(self.fd)
        make_raw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave  # kept open so the line stays up between the unit's opens
        self.reader = FrameReader()

    def raise_bits(self, bits):
        self.attention |= bits
        self.attention = self.attention | 1 if self.attention & ~1 else self.attention & ~1


class LinkBox:
    def __init__(self, version, mode, routes_held=0):
        self.version = version
        self.a = Endpoint("A", 0, mode)
        self.b = Endpoint("B", 1, mode)
        self.store = Store()
        self.sequence = 0
        self.routes_preset = routes_held  # routes counted as held beyond the store's own
        self.barometer = None  # the registers of a barometer at address 1 on unit 1's line

    def other(self, ep):
        return self.b if ep is self.a else self.a

    def held_waypoints(self):
        return len(self.store.held(self.store.waypoints))

    def held_routes(self):
        return min(ROUTE_SLOTS, self.routes_preset + len(self.store.held(self.store.routes)))

    def closing_head(self):
        return [self.sequence >> 16, self.sequence & 0xFFFF, self.held_waypoints(), self.held_routes()]

    def read(self, ep, reg):
        if reg < 16:
            ident = [ep.which, 1, self.version, ADDRESS, ep.attention, 0, 0, 0]
            name = [NAME[i] << 8 | NAME[i + 1] for i in range(0, len(NAME), 2)]
            return (ident + name + [0, 0])[reg]
        if reg == 48:
            return self.sequence >> 16 & 0xFFFF
        if reg == 49:
            return self.sequence & 0xFFFF
        if reg == 50:
            return self.held_waypoints()
        if reg == 51:
            return self.held_routes()
        if reg == 56:
            return Store.in_use(self.store.waypoints, self.store.gone_waypoints)
        if reg == 57:
            return Store.in_use(self.store.routes, self.store.gone_routes)
        if 58 <= reg <= 61:
            return self.store.counts[reg - 58]
        if reg == 64:
            return ep.mode
        if reg in ep.kinds:
            return ep.kinds[reg]
        return self.other(ep).written.get(SWAPS.get(reg, reg), 0)

    def write(self, ep, reg, value):
        other = self.other(ep)
        if reg == 4:
            ep.attention &= ~value
            ep.raise_bits(0)
        elif reg in ep.kinds:
            ep.kinds[reg] &= ~value
        elif reg == 7 and value == 0x00A5:
            print("%s reset" % ep.name, flush=True)
            if ep.image_version is not None:
                self.version = ep.image_version
            ep.attention = 0
            ep.raise_bits(0x8000)
        elif reg == 47 and value == 0x8000:
            print("%s erase" % ep.name, flush=True)
            self.store.clear()
            self.store_changed()
        elif reg >= STORE:
            if self.store.write(reg, value):
                self.store_changed()
            else:
                print("%s store write %d %d refused" % (ep.name, reg, value), flush=True)
        else:
            ep.written[reg] = value
            if reg == 65:
                other.raise_bits(0x0004)
            elif reg == 66:
                other.raise_bits(0x0008)

    def announce(self, ep, first, count):
        # Every part of an alarm block that the write covers; a barometer or downrigger write by its first register.
        for reg in range(first, first + count):
            if reg in ATTENTION and (reg == first or ATTENTION[reg][0] in (71, 72)):
                kind, bit = ATTENTION[reg]
                self.other(ep).kinds[kind] |= bit
                self.other(ep).raise_bits(WORD_BITS[kind])

    def nav_write(self, ep, first, values):
        other = self.other(ep)
        bit = NAV_BITS.get(first)

        store = self.store

        def counted():
            self.sequence = (self.sequence + 1) & 0xFFFFFFFF

        def head():
            return [self.sequence >> 16, self.sequence & 0xFFFF, self.held_waypoints()]

        if first in (369, 371):
            if first == 369:
                store.add_waypoint(values[:WAYPOINT_REGS])
            else:
                gone = store.find_waypoint(values[:WAYPOINT_REGS])
                if gone is not None:
                    store.remove_waypoint(gone)
            counted()
            message = head() + values[15:17] + values[:15]
        elif first == 370:
            old = store.find_waypoint(values[:WAYPOINT_REGS])
            if old is not None:
                store.remove_waypoint(old)
            store.add_waypoint(values[WAYPOINT_REGS:2 * WAYPOINT_REGS])
            counted()
            message = head() + values[:30]
        elif first == 375:
            message = values[:15]
        elif bit is not None:
            message = list(values)
            if first == 377 and values:
                store.sync_command(values[0])
        else:
            base = max(b for b in ROUTE_AREAS if b <= first)
            message = list(values)
            if base in (384, 416, 496):
                self.take_route_part(ep, base, values)
            if len(values) == 7 and values[0] == values[1]:
                bit = ROUTE_AREAS[base]
                if base != 528:
                    counted()
                message = values[:3] + head() + [self.held_routes()] + values[3:7]
        other.nav[first] = message
        if bit is not None:
            other.kinds[70] |= bit
            other.raise_bits(NAV_WORD_BIT)

    def take_route_part(self, ep, base, values):
        # A new route is stored, an edited one replaced and a deleted one freed when its closing part arrives.
        if values and values[0] == 0 and len(values) >= 17:
            ep.route_in = {"head": list(values[:17]), "points": [], "new": list(values[:3]) + list(values[17:31])}
        elif ep.route_in is not None and len(values) == 7 and values[0] == values[1]:
            route, ep.route_in = ep.route_in, None
            if base == 384:
                self.store.add_route(route["head"], route["points"])
            elif base == 416:
                self.store.edit_route(route["head"], route["new"], route["points"])
            else:
                gone = self.store.find_route(route["head"], route["points"])
                if gone is not None:
                    self.store.remove_route(gone)
        elif ep.route_in is not None and len(values) >= 3:
            for i in range(values[2]):
                ep.route_in["points"].append(list(values[3 + WAYPOINT_REGS * i:3 + WAYPOINT_REGS * (i + 1)]))

    def store_changed(self):
        self.sequence = (self.sequence + 1) & 0xFFFFFFFF
        for ep in (self.a, self.b):
            ep.raise_bits(0x0200)

    def download(self, ep, request):
        values = request.values
        if request.address == 5:
            ep.records = 0
            ep.image_version = None
            print("%s program mode" % ep.name, flush=True)
            return
        if values[0] & 0x7FFF == 0 and len(values) > 3:
            ep.image_version = values[3]
            print("%s record 0 version %d" % (ep.name, values[3]), flush=True)
        ep.records += 1
        if values[0] & 0x8000:
            print("%s loaded %d records" % (ep.name, ep.records), flush=True)

    def serve(self, ep, request):
        if request.unit_id == BAROMETER and ep is self.a and self.barometer is not None:
            self.serve_barometer(ep, request)
            return
        if request.unit_id != ADDRESS:
            return
        if ep.answer == "silent":
            return
        if ep.answer == "busy":
            send(ep.fd, ADDRESS, exception_reply(request, BUSY))
            return
        if ep.answer.startswith("exception "):
            send(ep.fd, ADDRESS, exception_reply(request, int(ep.answer.split()[1])))
            return
        if request.function_code == 3:
            print("%s read %d %d" % (ep.name, request.address, request.count), flush=True)
            stored = self.store.read(request.address, request.count, self.closing_head()) \
                if request.address >= STORE else None
            if NAV_FIRST <= request.address < NAV_END:
                reply = registers_reply((ep.nav.get(request.address, []) + [0] * request.count)[:request.count])
            elif stored is not None:
                reply = registers_reply((stored + [0] * request.count)[:request.count])
            else:
                reply = registers_reply(self.read(ep, request.address + i) for i in range(request.count))
        elif request.function_code == 16:
            if request.address in (5, 16):
                self.download(ep, request)
            else:
                print("%s write %d %s" % (ep.name, request.address, ",".join(str(v) for v in request.values)),
                      flush=True)
                if NAV_FIRST <= request.address < NAV_END:
                    self.nav_write(ep, request.address, list(request.values))
                else:
                    for i, value in enumerate(request.values):
                        self.write(ep, request.address + i, value)
                self.announce(ep, request.address, len(request.values))
            reply = write_reply(request)
        else:
            reply = exception_reply(request, 1)
        send(ep.fd, ADDRESS, reply)

    def serve_barometer(self, ep, request):
        # A barometer on unit 1's line beside the box, as barometer_slave.py keeps one.
        regs = self.barometer
        if request.function_code == 3 and request.address + request.count <= len(regs):
            reply = registers_reply(regs[request.address:request.address + request.count])
        elif request.function_code == 16 and request.address + len(request.values) <= len(regs):
            for i, value in enumerate(request.values):
                regs[request.address + i] = value
            reply = write_reply(request)
        else:
            reply = exception_reply(request, 2)
        send(ep.fd, BAROMETER, reply)

    def command(self, line):
        words = line.split()
        ep = {"A": self.a, "B": self.b}.get(words[0] if words else "")
        if len(words) == 2 and words[0] == "version":
            self.version = int(words[1], 0)
        elif words == ["store"]:
            store = self.store
            print("store waypoints %s routes %s" % (
                ",".join(str(waypoint_hash(store.waypoints[s])) for s in store.held(store.waypoints)),
                ",".join(str(store.route_hash(s)) for s in store.held(store.routes))), flush=True)
        elif ep is None or len(words) < 2:
            print("unknown command %r" % line, flush=True)
            return
        elif words[1] == "attention" and len(words) == 3:
            ep.raise_bits(int(words[2], 0))
        elif words[1] == "raise" and len(words) == 4 and int(words[2], 0) in ep.kinds:
            # what the box itself reports (a receiver on it, a downrigger's part) in a per-kind register
            reg = int(words[2], 0)
            ep.kinds[reg] |= int(words[3], 0)
            ep.raise_bits(WORD_BITS.get(reg, 0x0010 if reg == 67 else 0))
        else:
            ep.answer = " ".join(words[1:])
        print("ok %s" % line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", type=int, default=4900)
    parser.add_argument("--mode", type=int, default=5)
    parser.add_argument("--routes-held", type=int, default=0)
    parser.add_argument("--barometer", nargs="*", help="REG=VALUE presets of a barometer at address 1 on A's line")
    args = parser.parse_args()
    signal.alarm(900)  # bounds a twin its test forgot
    box = LinkBox(args.version, args.mode, args.routes_held)
    if args.barometer is not None:
        box.barometer = [0] * barometer_slave.REGISTERS
        for item in args.barometer:
            barometer_slave.preset(box.barometer, item)
    for ep in (box.a, box.b):
        print("pty %s %s" % (ep.name, ep.path), flush=True)
    endpoints = {box.a.fd: box.a, box.b.fd: box.b}
    stdin_open = True
    while True:
        watched = list(endpoints) + ([0] if stdin_open else [])
        ready, _, _ = select.select(watched, [], [])
        for fd in ready:
            if fd == 0:
                line = sys.stdin.readline()
                if not line:
                    stdin_open = False
                else:
                    box.command(line.strip())
                continue
            ep = endpoints[fd]
            try:
                chunk = os.read(fd, 512)
            except OSError:
                continue
            for request in ep.reader.feed(chunk):
                box.serve(ep, request)


if __name__ == "__main__":
    sys.exit(main())
